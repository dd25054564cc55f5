#pragma once

#include "kit/base/Value.h"
#include "kit/base/XmlPropertyList.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Property lists, XML and binary. Every type round-trips exactly: string, integer, real,
// boolean, data, array, dictionary.
class PropertyList {
public:
    using BadData = XmlPropertyList::BadData;
    // Reads an XML or binary property list (told apart by its first bytes); nothing when damaged.
    // `badData` says what an XML list's undecodable <data> does (a binary list's data is raw bytes).
    static std::optional<Value> read(std::string_view bytes, BadData badData = BadData::DamagesTheList);
    // Writes the XML form: plist 1.0 DTD, sorted keys, escaped text, data as Base64. Characters
    // XML 1.0 forbids (controls other than tab, LF and CR; U+FFFE, U+FFFF) are written as U+FFFD.
    static std::string writeXml(const Value& value);
    // The XML form of an array of these elements, handed to `sink` in pieces (a long list of records
    // is written without being copied into one value, nor held whole as text). False when the sink
    // refused a piece.
    static bool writeXmlArray(const std::vector<const Value*>& elements,
        const std::function<bool(std::string_view piece)>& sink);
    static std::string writeBinary(const Value& value);
};

} // namespace kit

#pragma once

#include "kit/base/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// The XML form of a property list. Written in the platform's layout (plist 1.0 DTD, tab indents,
// sorted keys); text that XML 1.0 cannot hold as characters (control characters, CR, U+FFFE,
// U+FFFF) is written as character references, so every string reads back exactly.
class XmlPropertyList {
public:
    // What a reader makes of a <data> element whose text is not Base64 (an odd length, "=" inside,
    // a character outside the alphabet): the whole list is damaged, or that one value reads as
    // missing (as a date does) and the rest of the list stands. Damage to the XML itself (a cut
    // file, a bad nesting, a wrong root) damages the list either way.
    enum class BadData { DamagesTheList, ReadsAsMissing };

    static std::optional<Value> read(std::string_view text, BadData badData = BadData::DamagesTheList);
    // A null has no property-list form: it is left out of dictionaries and arrays; a null at the
    // top gives an empty plist element, which reads back as null.
    static std::string write(const Value& value);
    // Takes the text a piece at a time; false stops the writing.
    using Sink = std::function<bool(std::string_view piece)>;
    // What write() makes of an array holding these elements, without copying them into one, handed to
    // `sink` in pieces of about a megabyte (a long list is never held whole as text). False when the
    // sink refused a piece.
    static bool writeArray(const std::vector<const Value*>& elements, const Sink& sink);
};

} // namespace kit

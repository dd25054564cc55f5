#pragma once

#include "kit/base/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// The binary form of a property list ("bplist00"). A UID object, which only keyed archives use,
// reads as the dictionary {"CF$UID": n}, the form the XML files give it.
class BinaryPropertyList {
public:
    static bool looksBinary(std::string_view bytes) { return bytes.substr(0, 8) == "bplist00"; }

    static std::optional<Value> read(std::string_view bytes);

    enum class Uids { AsDictionaries, AsUids };
    // A null has no property-list form: it is left out of dictionaries and arrays; at the top it
    // is written as the format's null marker, which reads back as null. With
    // Uids::AsUids, a dictionary that is exactly {"CF$UID": n} is written as a UID object.
    static std::string write(const Value& value, Uids uids = Uids::AsDictionaries);

    static Value uidReference(std::uint32_t index);
    static std::optional<std::uint32_t> uidOf(const Value& value);
};

} // namespace kit

#pragma once

#include "kit/base/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// The keyed-archive format: a binary property list with "$archiver", "$version", "$top" and
// "$objects", objects referenced by UID, with class records. Only arrays, dictionaries, strings,
// numbers, booleans and data are archived or accepted.
class KeyedArchive {
public:
    static std::string archive(const Value& root);
    // Nothing when the bytes are damaged or hold any other class: the caller treats that as
    // "unreadable".
    static std::optional<Value> unarchive(std::string_view bytes);
};

} // namespace kit

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// UTF-8 to GBK bytes, for the outside page that a client must decode by its declared charset.
class GbkText {
public:
    // Nothing when the text is not UTF-8 or has a character GBK lacks.
    static std::optional<std::string> encode(std::string_view utf8);
};

} // namespace devserver

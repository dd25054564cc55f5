#pragma once

#include <map>
#include <string>
#include <string_view>

namespace devserver {

// One API call as the form brought it: the endpoint ("user", "recommend", "class", "other",
// "zhibo"), the Method and every form key with its text.
struct ApiRequest {
    std::string endpoint;
    std::map<std::string, std::string, std::less<>> params;

    const std::string& method() const { return param("Method"); }
    // The key's text; empty when the form lacks it.
    const std::string& param(std::string_view key) const;
    bool has(std::string_view key) const { return params.find(key) != params.end(); }
};

} // namespace devserver

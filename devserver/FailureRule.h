#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// One way for the API to misbehave, written "TARGET=MODE[:ARGUMENT][@COUNT]":
//   TARGET    a Method ("getVideoDetail"), an endpoint and Method ("zhibo/getClass") or "*"
//   MODE      error[:TEXT]   IsPost false with the Error text (a default text when none is given)
//             refuse         IsPost false without Error
//             garbage        a body that is not Base64
//             notjson        a body that decrypts to text that is not JSON
//             status500      HTTP status 500
//             html           the right body with the content type "text/html"
//             delay:SECONDS  the right reply, that many seconds late
//             hang           no answer until the server stops or is told to let go
//   @COUNT    only the next COUNT matching requests; without it the rule stays
struct FailureRule {
    enum class Mode { Error, Refuse, Garbage, NotJson, Status500, Html, Delay, Hang };

    std::string target;
    Mode mode { Mode::Error };
    std::string text;
    double seconds { 0 };
    int remaining { -1 }; // -1: until cleared

    // Nothing, with the reason in `error`, when the text does not follow the form above.
    static std::optional<FailureRule> parse(std::string_view rule, std::string* error = nullptr);

    bool matches(std::string_view endpoint, std::string_view method) const;
    // The rule written back in its own form.
    std::string describe() const;
};

} // namespace devserver

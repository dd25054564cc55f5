#pragma once

#include "kit/net/HttpHeaders.h"

#include <string>
#include <string_view>

namespace kit {

// Assembles response heads from the header lines libcurl hands over, one line at a time. An
// exchange may hold several heads (interim 1xx answers, redirect hops); each status line starts
// a new one, so what is kept at the end is the final response's head.
class ResponseHeadReader {
public:
    enum class Event {
        None,
        InterimHeadEnded,  // a 1xx answer
        RedirectHeadEnded, // a 3xx with Location, which is followed
        FinalHeadEnded,
    };

    Event feed(std::string_view line);

    long status() const { return m_status; }
    const std::string& reasonPhrase() const { return m_reasonPhrase; }
    const HttpHeaders& headers() const { return m_headers; }
    bool hasFinalHead() const { return m_final; }

private:
    void startHead(std::string_view statusLine);
    Event endHead();

    long m_status { 0 };
    std::string m_reasonPhrase;
    HttpHeaders m_headers;
    bool m_inHead { false };
    bool m_final { false };
};

} // namespace kit

/*
 * Reads header lines one at a time. A status line opens a fresh head and discards the previous
 * one, lines with a colon become headers, and the empty line closes the head and classifies it by
 * status.
 */
#include "kit/net/ResponseHeadReader.h"

#include <charconv>

namespace kit {

namespace {

std::string_view withoutLineEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

ResponseHeadReader::Event ResponseHeadReader::feed(std::string_view line)
{
    line = withoutLineEnd(line);
    if (line.starts_with("HTTP/")) {
        startHead(line);
        return Event::None;
    }
    if (!m_inHead)
        return Event::None; // trailers after a chunked body, or noise before any status line
    if (line.empty())
        return endHead();

    auto colon = line.find(':');
    // A line without a colon is dropped; names and values are trimmed of spaces and tabs.
    if (colon != std::string_view::npos)
        m_headers.add(std::string(trimmed(line.substr(0, colon))), std::string(trimmed(line.substr(colon + 1))));
    return Event::None;
}

void ResponseHeadReader::startHead(std::string_view statusLine)
{
    m_status = 0;
    m_reasonPhrase.clear();
    m_headers.clear();
    m_inHead = true;
    m_final = false;

    // "HTTP/1.1 404 Not Found"; HTTP/2 has no reason phrase.
    auto space = statusLine.find(' ');
    if (space == std::string_view::npos)
        return;
    auto rest = statusLine.substr(space + 1);
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), m_status);
    if (error != std::errc())
        m_status = 0;
    // end points just past the digits, so the trimmed remainder is the reason phrase: " Not Found"
    // becomes "Not Found".
    auto afterCode = rest.substr(static_cast<std::size_t>(end - rest.data()));
    m_reasonPhrase = std::string(trimmed(afterCode));
}

ResponseHeadReader::Event ResponseHeadReader::endHead()
{
    m_inHead = false;
    if (m_status >= 100 && m_status < 200)
        return Event::InterimHeadEnded;
    // A 3xx without Location is not followed, so it is the final head. So is any status outside
    // 1xx, including 0 when the status line held no number.
    if (m_status >= 300 && m_status < 400 && m_headers.contains("Location"))
        return Event::RedirectHeadEnded;
    m_final = true;
    return Event::FinalHeadEnded;
}

} // namespace kit

#pragma once

#include <string>
#include <string_view>

namespace kit {

// A Content-Type value taken apart: "text/html; charset=GBK" has the MIME type "text/html" and
// the charset "GBK". Malformed parameters are skipped, never an error.
class MediaType {
public:
    static MediaType parse(std::string_view contentType);

    // Lower-case "type/subtype", without parameters; empty when the value names none.
    const std::string& mimeType() const { return m_mimeType; }
    // The charset parameter as written (quotes removed); empty when absent.
    const std::string& charset() const { return m_charset; }

private:
    std::string m_mimeType;
    std::string m_charset;
};

} // namespace kit

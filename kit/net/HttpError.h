#pragma once

#include <string>

namespace kit {

// Why an HTTP exchange failed, with the text a caller may show the user.
struct HttpError {
    enum class Code {
        InvalidUrl,
        UnsupportedUrl,
        NotConnected,
        HostNotFound,
        CannotConnect,
        TimedOut,
        TooManyRedirects,
        SecureConnectionFailed,
        ConnectionLost,
        ResponseTooLarge,
        WriteFailed,
        DiskFull,
        Cancelled,
        UnacceptableStatus,
        UnacceptableContentType,
    };

    Code code { Code::ConnectionLost };
    std::string description;

    // The plain description of a failure that has no details of its own.
    static HttpError make(Code code);
    // "Request failed: Not Found (404)".
    static HttpError unacceptableStatus(long status, const std::string& reasonPhrase);
    // "Request failed: unacceptable content-type: text/html".
    static HttpError unacceptableContentType(const std::string& mimeType);
    // The failure of a libcurl result code (CURLcode); never called with CURLE_OK.
    static HttpError fromCurl(int curlCode);
    // The failure of a step on the disk, from its errno: a full disk (or quota) is told apart as
    // DiskFull, for the user can act on it; anything else is WriteFailed.
    static HttpError ofDisk(int error);
};

// The usual reason phrase of a status, for answers whose status line carries none (HTTP/2).
std::string standardReasonPhrase(long status);

} // namespace kit

#include "kit/net/HttpError.h"

#include <curl/curl.h>

namespace kit {

namespace {

const char* plainDescription(HttpError::Code code)
{
    using Code = HttpError::Code;
    switch (code) {
    case Code::InvalidUrl: return "The URL is not valid.";
    case Code::UnsupportedUrl: return "The URL is not supported.";
    case Code::NotConnected: return "The network is not available.";
    case Code::HostNotFound: return "A server with the specified host name could not be found.";
    case Code::CannotConnect: return "Could not connect to the server.";
    case Code::TimedOut: return "The request timed out.";
    case Code::TooManyRedirects: return "There were too many redirects.";
    case Code::SecureConnectionFailed: return "A secure connection to the server could not be made.";
    case Code::ConnectionLost: return "The network connection was lost.";
    case Code::ResponseTooLarge: return "The response is too large.";
    case Code::WriteFailed: return "The file could not be written.";
    case Code::DiskFull: return "There is not enough free space on the disk.";
    case Code::Cancelled: return "The transfer was cancelled.";
    case Code::UnacceptableStatus: return "Request failed.";
    case Code::UnacceptableContentType: return "Request failed: unacceptable content-type.";
    }
    return "The network connection was lost.";
}

HttpError::Code codeOfCurl(int curlCode)
{
    using Code = HttpError::Code;
    switch (curlCode) {
    case CURLE_URL_MALFORMAT: return Code::InvalidUrl;
    case CURLE_UNSUPPORTED_PROTOCOL: return Code::UnsupportedUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return Code::HostNotFound;
    case CURLE_COULDNT_CONNECT: return Code::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT: return Code::TimedOut;
    case CURLE_TOO_MANY_REDIRECTS: return Code::TooManyRedirects;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return Code::SecureConnectionFailed;
    case CURLE_FILESIZE_EXCEEDED: return Code::ResponseTooLarge;
    case CURLE_WRITE_ERROR: return Code::WriteFailed;
    default: return Code::ConnectionLost;
    }
}

} // namespace

HttpError HttpError::make(Code code)
{
    return { code, plainDescription(code) };
}

HttpError HttpError::unacceptableStatus(long status, const std::string& reasonPhrase)
{
    auto reason = reasonPhrase.empty() ? standardReasonPhrase(status) : reasonPhrase;
    return { Code::UnacceptableStatus, "Request failed: " + reason + " (" + std::to_string(status) + ")" };
}

HttpError HttpError::unacceptableContentType(const std::string& mimeType)
{
    return { Code::UnacceptableContentType, "Request failed: unacceptable content-type: " + mimeType };
}

HttpError HttpError::fromCurl(int curlCode)
{
    return make(codeOfCurl(curlCode));
}

std::string standardReasonPhrase(long status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 410: return "Gone";
    case 413: return "Payload Too Large";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    }
    if (status >= 100 && status < 200)
        return "Informational";
    if (status >= 200 && status < 300)
        return "Success";
    if (status >= 300 && status < 400)
        return "Redirection";
    if (status >= 400 && status < 500)
        return "Client Error";
    return "Server Error";
}

} // namespace kit

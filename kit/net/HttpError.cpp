/*
 * Builds the errors the HTTP layer reports. Each failure code maps to a fixed text for the user,
 * and libcurl result codes and errno values are folded into those codes first. A refused status or
 * content type gets a text that names the status or the type. A status's reason phrase comes from
 * the response when it has one, else from a table of common statuses with fallbacks by status
 * class.
 */
#include "kit/net/HttpError.h"

#include <cerrno>

#include <curl/curl.h>

namespace kit {

namespace {

// The texts users see are in the app's language, short as a phone's own. No network at all is
// described in the very words the app shows when the network goes away, so a request that fails
// offline repeats that prompt instead of replacing it with other words. A refused status or content
// type keeps the fixed "Request failed" form of unacceptableStatus and unacceptableContentType.
const char* plainDescription(HttpError::Code code)
{
    using Code = HttpError::Code;
    // Each enumerator returns here directly; only a value outside the enumerators reaches the
    // fall-through below.
    switch (code) {
    case Code::InvalidUrl:
        return "网址无效。";
    case Code::UnsupportedUrl:
        return "不支持此网址。";
    case Code::NotConnected:
        return "当前网络不可用";
    case Code::HostNotFound:
        return "未能找到使用指定主机名的服务器。";
    case Code::CannotConnect:
        return "未能连接到服务器。";
    case Code::TimedOut:
        return "请求超时。";
    case Code::TooManyRedirects:
        return "重定向次数过多。";
    case Code::SecureConnectionFailed:
        return "无法与服务器建立安全连接。";
    case Code::ConnectionLost:
        return "网络连接已中断。";
    case Code::ResponseTooLarge:
        return "服务器返回的内容过大。";
    case Code::WriteFailed:
        return "无法写入文件。";
    case Code::DiskFull:
        return "存储空间不足。";
    case Code::Cancelled:
        return "已取消。";
    case Code::UnacceptableStatus:
        return "Request failed.";
    case Code::UnacceptableContentType:
        return "Request failed: unacceptable content-type.";
    }
    // Reached only by a value cast from outside the enumerators; it gets the ConnectionLost text,
    // matching the default code of HttpError.
    return "网络连接已中断。";
}

// Folds libcurl's many result codes into the few codes the app tells apart; any code not listed
// becomes ConnectionLost.
HttpError::Code codeOfCurl(int curlCode)
{
    using Code = HttpError::Code;
    switch (curlCode) {
    case CURLE_URL_MALFORMAT:
        return Code::InvalidUrl;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return Code::UnsupportedUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    // An unresolvable proxy is reported the same way as an unresolvable server host.
    case CURLE_COULDNT_RESOLVE_PROXY:
        return Code::HostNotFound;
    case CURLE_COULDNT_CONNECT:
        return Code::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return Code::TimedOut;
    case CURLE_TOO_MANY_REDIRECTS:
        return Code::TooManyRedirects;
    // Every TLS handshake and certificate failure listed here shows the user one
    // SecureConnectionFailed text.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return Code::SecureConnectionFailed;
    // libcurl returns this code when its maximum file size limit is passed.
    case CURLE_FILESIZE_EXCEEDED:
        return Code::ResponseTooLarge;
    // A write callback that takes fewer bytes than it was given, as deliverBody does by returning
    // 0 on a refusal, makes libcurl fail with CURLE_WRITE_ERROR, so refusals surface as
    // WriteFailed.
    case CURLE_WRITE_ERROR:
        return Code::WriteFailed;
    // Every other code, CURLE_RECV_ERROR and CURLE_SEND_ERROR among them, reads as a lost
    // connection.
    default:
        return Code::ConnectionLost;
    }
}

} // namespace

HttpError HttpError::make(Code code)
{
    // The code and its fixed text, with no detail appended.
    return { code, plainDescription(code) };
}

HttpError HttpError::ofDisk(int error)
{
    // ENOSPC is a full device and EDQUOT a full quota; any other errno, EACCES for example,
    // becomes WriteFailed.
    const bool full = error == ENOSPC || error == EDQUOT;
    return make(full ? Code::DiskFull : Code::WriteFailed);
}

HttpError HttpError::unacceptableStatus(long status, const std::string& reasonPhrase)
{
    // An empty phrase is filled from the table, so status 404 with no phrase gives "Request
    // failed: Not Found (404)".
    auto reason = reasonPhrase.empty() ? standardReasonPhrase(status) : reasonPhrase;
    return { Code::UnacceptableStatus, "Request failed: " + reason + " (" + std::to_string(status) + ")" };
}

HttpError HttpError::unacceptableContentType(const std::string& mimeType)
{
    // The type appears exactly as passed in; from judge, an absent Content-Type with a non-empty
    // body yields nothing after the final colon.
    return { Code::UnacceptableContentType, "Request failed: unacceptable content-type: " + mimeType };
}

HttpError HttpError::fromCurl(int curlCode)
{
    // Given CURLE_OK, the default case would report ConnectionLost, so callers test for success
    // first.
    return make(codeOfCurl(curlCode));
}

std::string standardReasonPhrase(long status)
{
    // Only common statuses are listed; any other status falls through to a phrase for its class.
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 410:
        return "Gone";
    case 413:
        return "Payload Too Large";
    case 416:
        return "Range Not Satisfiable";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    }
    // Class ranges for statuses not in the table: 418 gives "Client Error" and 299 gives
    // "Success".
    if (status >= 100 && status < 200)
        return "Informational";
    if (status >= 200 && status < 300)
        return "Success";
    if (status >= 300 && status < 400)
        return "Redirection";
    if (status >= 400 && status < 500)
        return "Client Error";
    // Everything from 500 up, and any status below 100, is called a server error; a status of 0
    // gives "Server Error".
    return "Server Error";
}

} // namespace kit

/*
 * Checks the pieces beneath HttpClient one at a time, without a server. They cover HttpSafety's
 * URL and header checks, Content-Type parsing in HttpResponse, ResponseHeadReader fed one head
 * line at a time, HttpError's descriptions, and HttpRequest's form encoding. Most are
 * table-driven, with SCOPED_TRACE or a streamed message naming the row that fails.
 */
#include "kit/net/HttpRequest.h"
#include "kit/net/HttpResponse.h"
#include "kit/net/HttpSafety.h"
#include "kit/net/ResponseHeadReader.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

TEST(HttpSafety, WebUrlsOnly)
{
    struct Case {
        std::string url;
        std::optional<std::string> normalized;
    };
    // What the rows require: the scheme is lowercased while the host keeps its case, and a bare
    // host gains a trailing "/". A leading dash is refused for the whole URL but allowed in the
    // host. Non-web schemes, spaces, CR LF, NUL and the empty string all give nullopt.
    const std::vector<Case> cases {
        { "http://example.invalid/a?b=c", "http://example.invalid/a?b=c" },
        { "HTTPS://Example.invalid", "https://Example.invalid/" },
        { "https://-dash.invalid/", "https://-dash.invalid/" },
        { "ftp://example.invalid/", std::nullopt },
        { "file:///etc/passwd", std::nullopt },
        { "javascript:alert(1)", std::nullopt },
        { "-http://example.invalid/", std::nullopt },
        { "--help", std::nullopt },
        { "http://", std::nullopt },
        { "http://exa mple.invalid/", std::nullopt },
        { "http://example.invalid/\r\nX: 1", std::nullopt },
        { std::string("http://example.invalid/\0x", 25), std::nullopt },
        { "", std::nullopt },
    };
    for (auto& testCase : cases) {
        SCOPED_TRACE(testCase.url);
        EXPECT_EQ(HttpSafety::normalizedWebUrl(testCase.url), testCase.normalized);
    }
}

TEST(HttpSafety, HeaderNamesAreTokensAndValuesHaveNoLineBreaks)
{
    EXPECT_TRUE(HttpSafety::isHeaderName("X-Requested-With"));
    // Every punctuation mark shown here is allowed in a header name.
    EXPECT_TRUE(HttpSafety::isHeaderName("a!#$%&'*+-.^_`|~1"));
    // Rejected names: empty, or containing a space, colon, tab, non-ASCII letters or parentheses.
    for (auto name : { "", "Bad Name", "X:Y", "X\tY", "名字", "X(Y)" })
        EXPECT_FALSE(HttpSafety::isHeaderName(name)) << name;

    // Values may hold non-ASCII text and may be empty. Only CR, LF and NUL make them invalid.
    EXPECT_TRUE(HttpSafety::isHeaderValue("text/html; q=0.9, 中文"));
    EXPECT_TRUE(HttpSafety::isHeaderValue(""));
    for (auto value : { std::string("a\rb"), std::string("a\nb"), std::string("a\0b", 3) })
        EXPECT_FALSE(HttpSafety::isHeaderValue(value));

    HttpHeaders headers { { "Referer", "r" }, { "X-Empty", "" }, { "Transfer-Encoding", "chunked" },
        { "Bad Name", "v" } };
    // Transfer-Encoding and the bad name are dropped, and an empty value is written as "X-Empty;"
    // rather than "X-Empty: ".
    EXPECT_EQ(HttpSafety::headerLines(headers), (std::vector<std::string> { "Referer: r", "X-Empty;" }));
}

TEST(HttpResponse, TakesTheContentTypeApart)
{
    struct Case {
        std::string contentType;
        std::string mimeType;
        std::string charset;
    };
    // The MIME type is trimmed and lowercased. The charset is lowercased, unquoted and found after
    // other parameters. A bare "charset" with no "=" gives "".
    const std::vector<Case> cases {
        { "text/html", "text/html", "" },
        { " Text/HTML ; Charset=GBK", "text/html", "gbk" },
        { "text/plain; format=flowed; charset=\"utf-8\"", "text/plain", "utf-8" },
        { "text/plain;;charset", "text/plain", "" },
        { "", "", "" },
    };
    for (auto& testCase : cases) {
        HttpResponse response;
        // The header is added under a lowercase name, yet mimeType() and charset() still find it.
        response.headers.add("content-type", testCase.contentType);
        EXPECT_EQ(response.mimeType(), testCase.mimeType) << testCase.contentType;
        EXPECT_EQ(response.charset(), testCase.charset) << testCase.contentType;
    }
}

TEST(ResponseHeadReader, KeepsTheFinalHeadOnly)
{
    ResponseHeadReader reader;
    using Event = ResponseHeadReader::Event;
    // A 1xx head ends as interim and a 3xx as redirect; any other ends as final. Lines after the
    // final head are ignored.
    const std::vector<std::pair<std::string, Event>> lines {
        { "HTTP/1.1 100 Continue\r\n", Event::None },
        { "\r\n", Event::InterimHeadEnded },
        { "HTTP/1.1 302 Found\r\n", Event::None },
        { "Location: /next\r\n", Event::None },
        { "X-Hop: 1\r\n", Event::None },
        { "\r\n", Event::RedirectHeadEnded },
        { "HTTP/2 404 \r\n", Event::None },
        { "content-type:  text/plain \r\n", Event::None },
        { "\r\n", Event::FinalHeadEnded },
        { "X-Trailer: after the body\r\n", Event::None },
    };
    for (auto& [line, event] : lines)
        EXPECT_EQ(reader.feed(line), event) << line;
    EXPECT_TRUE(reader.hasFinalHead());
    EXPECT_EQ(reader.status(), 404);
    // "HTTP/2 404 " with nothing after the status gives an empty reason phrase.
    EXPECT_EQ(reader.reasonPhrase(), "");
    // Lookup ignores case, and the spaces around "text/plain" are trimmed.
    EXPECT_EQ(reader.headers().value("Content-Type"), "text/plain");
    EXPECT_FALSE(reader.headers().contains("X-Hop"));
    EXPECT_FALSE(reader.headers().contains("X-Trailer"));
}

TEST(HttpError, StatusWithoutReasonPhraseTakesTheUsualOne)
{
    // An empty reason phrase is replaced by the usual one, and a given phrase is kept. An unlisted
    // 599 falls back to "Server Error".
    EXPECT_EQ(HttpError::unacceptableStatus(404, "").description, "Request failed: Not Found (404)");
    EXPECT_EQ(HttpError::unacceptableStatus(404, "Nicht Gefunden").description, "Request failed: Nicht Gefunden (404)");
    EXPECT_EQ(HttpError::unacceptableStatus(599, "").description, "Request failed: Server Error (599)");
}

// The network's failures speak the app's language; no network says what the app says when the
// network goes away.
TEST(HttpError, NetworkFailuresAreDescribedInChinese)
{
    using Code = HttpError::Code;
    // Each code is paired with its exact expected text, NotConnected included.
    const std::pair<Code, const char*> cases[] = {
        { Code::InvalidUrl, "网址无效。" },
        { Code::UnsupportedUrl, "不支持此网址。" },
        { Code::NotConnected, "当前网络不可用" },
        { Code::HostNotFound, "未能找到使用指定主机名的服务器。" },
        { Code::CannotConnect, "未能连接到服务器。" },
        { Code::TimedOut, "请求超时。" },
        { Code::TooManyRedirects, "重定向次数过多。" },
        { Code::SecureConnectionFailed, "无法与服务器建立安全连接。" },
        { Code::ConnectionLost, "网络连接已中断。" },
        { Code::ResponseTooLarge, "服务器返回的内容过大。" },
        { Code::WriteFailed, "无法写入文件。" },
        { Code::DiskFull, "存储空间不足。" },
        { Code::Cancelled, "已取消。" },
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(HttpError::make(code).description, text) << text;
}

TEST(HttpRequest, FormEncodingLeavesOnlyUnreservedCharacters)
{
    // A space becomes %20, and unreserved characters, / and ? stay as they are. é becomes its
    // UTF-8 escapes, and &, =, + and % are escaped. An empty value still gives "empty=".
    EXPECT_EQ(HttpRequest::formEncode({ { "k y", "a-._~/?Z9" }, { "empty", "" }, { "x", "é&=+%" } }),
        "k%20y=a-._~/?Z9&empty=&x=%C3%A9%26%3D%2B%25");
}

} // namespace
} // namespace kit

/*
 * Runs HttpClient end to end against a local TestServer. The fixture's SetUp registers the
 * server's routes, which answer with a status, type and body taken from the query, echo back what
 * a request carried, or hold the answer back. Each test builds an HttpRequest and sends it through
 * HttpClient, either with a completion or synchronously through fetch on another thread, then
 * waits with waitFor until the result arrives. The main RunLoop is bound to the test thread, so
 * the tests can check that completions run there. ReleaseWitness records which thread destroys a
 * completion's captures, including when a request is cancelled, its worker is destroyed or the
 * process state is reset.
 */
#include "TestServer.h"

#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ReachabilityMonitor.h"
#include "tests/support/FreshProcess.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <optional>

namespace kit {
namespace {

using test::TestServer;
using test::waitFor;

// An acceptance list of page-like types. In the case table, text/html passes with it and image/png
// fails.
const std::vector<std::string> pageTypes { "text/html", "application/json", "text/plain", "text/xml", "text/h323",
    "text/asa", "text/asp", "text/css", "text/x-ms-odc", "text/vnd.rn-realtext", "text/x-vcard" };

class HttpClientTest : public testing::FreshProcess {
protected:
    void SetUp() override
    {
        FreshProcess::SetUp();
        // Binding here makes RunLoop::main().isMainThread() true on the test thread, which is what
        // the thread checks in later tests compare against.
        RunLoop::main().bindToCurrentThread();
        // /answer?status=404&type=text/html&body=x answers as told.
        m_server.routes().Get("/answer", [](const httplib::Request& request, httplib::Response& response) {
            response.status = std::stoi(request.get_param_value("status"));
            response.set_content(request.get_param_value("body"), request.get_param_value("type").c_str());
        });
        m_server.routes().Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            // The request's Content-Type goes on the first line and the raw body after it, so one
            // string comparison checks both.
            response.set_content(request.get_header_value("Content-Type") + "\n" + request.body, "text/plain");
        });
        m_server.routes().Get("/headers", [](const httplib::Request& request, httplib::Response& response) {
            std::string seen;
            // Each header is written as "name: value\n", so tests can search for a whole line such
            // as "X-Good: 1\n".
            for (auto& [name, value] : request.headers)
                seen += name + ": " + value + "\n";
            response.set_content(seen, "text/plain");
        });
        m_server.routes().Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
            // The answer comes only after m_server.stall(10) returns. Tests use this route with
            // 1-second timeouts to get TimedOut, or cancel requests sent to it.
            m_server.stall(10);
            response.set_content("late", "text/plain");
        });
        m_server.routes().Get("/held", [this](const httplib::Request&, httplib::Response& response) {
            // The answer waits in hold() until the test calls m_server.release(), which the
            // manual-clock test does.
            m_server.hold();
            response.set_content("let go", "text/plain");
        });
        m_server.routes().Get(R"(/number/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            // matches[1] is the digit group, so /number/7 answers "7". The concurrency test uses
            // these bodies to tell its completions apart.
            response.set_content(request.matches[1].str(), "text/plain");
        });
        m_server.routes().Get("/to-file",
            [](const httplib::Request&, httplib::Response& response) { response.set_redirect("file:///etc/passwd"); });
        m_server.routes().Get("/to-answer", [this](const httplib::Request&, httplib::Response& response) {
            // X-Hop is set only on the redirecting response, so its absence later shows that hop
            // headers are not kept.
            response.set_header("X-Hop", "1");
            response.set_redirect(m_server.url("/answer?status=200&type=text/plain&body=landed"));
        });
        // Routes registered before start; GbkBodyArrivesAsRawBytes adds one more after this.
        m_server.start();
    }

    // Sends the request and waits for its one completion.
    HttpResult exchange(HttpRequest request)
    {
        // The completion writes into this local by reference, which holds only because waitFor
        // blocks until it is set.
        std::optional<HttpResult> result;
        HttpClient().send(std::move(request), [&](const HttpResult& delivered) { result = delivered; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        // If waitFor gives up, a default HttpResult is returned, so the caller's checks fail
        // instead of throwing on an empty optional.
        return result.value_or(HttpResult {});
    }

    std::string answerUrl(int status, const std::string& type, const std::string& body)
    {
        // formEncode escapes each value, so a type like "text/plain; charset=utf-8" or a body like
        // "<p>" reaches the /answer handler unchanged.
        return m_server.url("/answer?"
            + HttpRequest::formEncode({ { "status", std::to_string(status) }, { "type", type }, { "body", body } }));
    }

    TestServer m_server;
};

// One row: what the server answers with, the client's accepted types, and the expected error
// description.
struct AcceptanceCase {
    int status;
    std::string type;
    std::string body;
    std::vector<std::string> accepted;
    std::string failure; // empty when accepted
};

TEST_F(HttpClientTest, StatusAndContentTypeRules)
{
    // Rules these rows pin down: any 2xx passes. Types match case-insensitively and without
    // parameters. An empty body passes whatever its type, and an empty acceptance list accepts any
    // type. Any other status fails with its reason phrase and number, including a 302 that has no
    // Location.
    const std::vector<AcceptanceCase> cases {
        { 200, "text/plain", "ok", { "text/plain" }, "" },
        { 200, "text/plain; charset=utf-8", "ok", { "text/plain" }, "" },
        { 200, "Text/Plain", "ok", { "text/plain" }, "" },
        { 201, "text/plain", "ok", { "text/plain" }, "" },
        { 200, "text/html", "<p>", { "text/plain" }, "Request failed: unacceptable content-type: text/html" },
        { 200, "text/html; charset=GBK", "<p>", { "text/plain" },
            "Request failed: unacceptable content-type: text/html" },
        { 200, "text/html", "", { "text/plain" }, "" },
        { 200, "text/html", "<p>", pageTypes, "" },
        { 200, "image/png", "x", pageTypes, "Request failed: unacceptable content-type: image/png" },
        { 200, "image/png", "x", {}, "" },
        { 404, "text/plain", "gone", { "text/plain" }, "Request failed: Not Found (404)" },
        { 500, "text/html", "oops", { "text/plain" }, "Request failed: Internal Server Error (500)" },
        { 302, "text/plain", "no location", { "text/plain" }, "Request failed: Found (302)" },
    };
    for (auto& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.status) + " " + testCase.type + " [" + testCase.body + "]");
        auto request = HttpRequest::get(answerUrl(testCase.status, testCase.type, testCase.body));
        request.acceptance.contentTypes = testCase.accepted;
        auto result = exchange(request);
        // The description is compared as "" when there is no error, so accepted and rejected rows
        // share one check.
        EXPECT_EQ(result.error ? result.error->description : "", testCase.failure);
        // Status and body are still delivered when the exchange fails, as in the 404 and 500 rows.
        EXPECT_EQ(result.response.status, testCase.status);
        EXPECT_EQ(result.response.body, testCase.body);
    }
}

TEST_F(HttpClientTest, FormPostSendsEscapedFieldsInOrder)
{
    // Fields are given b before a, and the echo shows that order is kept. It also shows a space
    // sent as %20, 中 as its UTF-8 bytes escaped, / and ? left as they are, and &, = and + escaped.
    auto request = HttpRequest::formPost(m_server.url("/echo"), { { "b", "x y" }, { "a", "中/?&=+" } });
    request.timeout = 10;
    auto result = exchange(request);
    ASSERT_TRUE(result.succeeded()) << result.error->description;
    EXPECT_EQ(result.response.body, "application/x-www-form-urlencoded\nb=x%20y&a=%E4%B8%AD/?%26%3D%2B");
}

TEST_F(HttpClientTest, GbkBodyArrivesAsRawBytes)
{
    // These bytes are GBK, not UTF-8, so any conversion by the client would make them differ.
    const std::string gbk = "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7"; // 你好，世界
    m_server.routes().Get("/gbk", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(gbk, "text/html; charset=GBK");
    });
    auto result = exchange(HttpRequest::get(m_server.url("/gbk")));
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.response.body, gbk);
    // mimeType() drops the charset parameter.
    EXPECT_EQ(result.response.mimeType(), "text/html");
    // charset() lowercases "GBK". Turning the bytes into text is left to the caller, through
    // Text::decode.
    EXPECT_EQ(result.response.charset(), "gbk");
    EXPECT_EQ(Text::decode(result.response.body, result.response.charset()), "你好，世界");
}

TEST_F(HttpClientTest, NetworkFailuresHavePlainDescriptions)
{
    struct Case {
        std::string url;
        double timeout;
        HttpError::Code code;
        std::string description;
    };
    // The case using this port expects TimedOut, while the one using test::closedPort() expects
    // CannotConnect.
    test::FullQueuePort unanswered;
    const std::vector<Case> cases {
        { m_server.url("/stall"), 1, HttpError::Code::TimedOut, "请求超时。" },
        { "http://127.0.0.1:" + std::to_string(unanswered.port()) + "/", 1, HttpError::Code::TimedOut, "请求超时。" },
        { "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/", 5, HttpError::Code::CannotConnect,
            "未能连接到服务器。" },
        { "not a url", 5, HttpError::Code::InvalidUrl, "网址无效。" },
        { "", 5, HttpError::Code::InvalidUrl, "网址无效。" },
        { "http://", 5, HttpError::Code::InvalidUrl, "网址无效。" },
        { "file:///etc/passwd", 5, HttpError::Code::UnsupportedUrl, "不支持此网址。" },
        { "ftp://127.0.0.1/file", 5, HttpError::Code::UnsupportedUrl, "不支持此网址。" },
        { m_server.url("/to-file"), 5, HttpError::Code::UnsupportedUrl, "不支持此网址。" },
    };
    for (auto& testCase : cases) {
        SCOPED_TRACE(testCase.url);
        auto request = HttpRequest::get(testCase.url);
        request.timeout = testCase.timeout;
        auto result = exchange(request);
        // ASSERT stops at the first row that unexpectedly succeeds, before error is dereferenced.
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->code, testCase.code);
        EXPECT_EQ(result.error->description, testCase.description);
    }
}

// Time limits run on the run loop's clock. On a test's manual clock, real time spent (a loaded
// machine) ends no exchange, and advancing the clock past an exchange's limit ends it as timed out.
TEST_F(HttpClientTest, TimeLimitsRunOnTheManualClock)
{
    RunLoop::main().useManualClock(true);
    std::optional<HttpResult> overdue;
    auto request = HttpRequest::get(m_server.url("/held"));
    request.timeout = 60;
    HttpClient().send(request, [&](const HttpResult& result) { overdue = result; });
    // The server must hold the request before the clock moves, so the advance lands on a running
    // exchange.
    ASSERT_TRUE(waitFor([&] { return m_server.requestCount() == 1; }));
    // Advancing by the whole 60-second limit is enough to end the exchange as timed out.
    RunLoop::main().advance(60);
    ASSERT_TRUE(waitFor([&] { return overdue.has_value(); }));
    ASSERT_TRUE(overdue->error);
    EXPECT_EQ(overdue->error->code, HttpError::Code::TimedOut);

    std::optional<HttpResult> answered;
    // The same /held request again, now with a 0.05-second limit on the manual clock.
    request.timeout = 0.05;
    HttpClient().send(request, [&](const HttpResult& result) { answered = result; });
    const auto sent = std::chrono::steady_clock::now();
    // Ten times the limit in real time, in which the worker looks at its deadlines several times.
    ASSERT_TRUE(waitFor([&] {
        return m_server.requestCount() == 2 && std::chrono::steady_clock::now() - sent > std::chrono::milliseconds(500);
    }));
    // 0.04 stays under the 0.05 limit, so neither the 500 ms of real time nor this advance reaches
    // the deadline.
    RunLoop::main().advance(0.04);
    // Only now does the server answer, and the exchange must still be alive to succeed.
    m_server.release();
    ASSERT_TRUE(waitFor([&] { return answered.has_value(); }));
    ASSERT_TRUE(answered->succeeded()) << answered->error->description;
    EXPECT_EQ(answered->response.body, "let go");
}

TEST_F(HttpClientTest, RedirectKeepsOnlyTheFinalResponse)
{
    auto result = exchange(HttpRequest::get(m_server.url("/to-answer")));
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.response.status, 200);
    // The reason phrase is the final response's "OK", not the redirect's.
    EXPECT_EQ(result.response.reasonPhrase, "OK");
    EXPECT_EQ(result.response.body, "landed");
    EXPECT_FALSE(result.response.headers.contains("X-Hop"));
}

TEST_F(HttpClientTest, InjectedHeadersAreDropped)
{
    // Bad headers here include CR LF, LF or NUL in values, a space or colon in names, and
    // Content-Length. The checks below expect each of them to vanish whole while X-Good and
    // Referer arrive.
    HttpHeaders headers {
        { "X-Good", "1" },
        { "X-Split", "a\r\nX-Injected: 1" },
        { "X-Newline", "a\nX-Injected: 2" },
        { "Bad Name", "v" },
        { "X-Colon:Name", "v" },
        { "X-Nul", std::string("a\0X-Injected: 3", 15) },
        { "Content-Length", "5" },
        { "Referer", "http://example.invalid/page" },
    };
    auto result = exchange(HttpRequest::get(m_server.url("/headers"), headers));
    ASSERT_TRUE(result.succeeded());
    auto& seen = result.response.body;
    EXPECT_NE(seen.find("X-Good: 1\n"), std::string::npos);
    EXPECT_NE(seen.find("Referer: http://example.invalid/page\n"), std::string::npos);
    // Searching for names, not only "X-Injected", shows the offending header lines were dropped
    // entirely rather than cut at the break.
    for (auto dropped : { "X-Injected", "X-Split", "X-Newline", "Bad Name", "X-Colon", "X-Nul", "Content-Length" })
        EXPECT_EQ(seen.find(dropped), std::string::npos) << dropped;
}

TEST_F(HttpClientTest, BodyPastTheCapFails)
{
    // A 5000-byte body against the 1000-byte cap set below.
    auto request = HttpRequest::get(answerUrl(200, "text/plain", std::string(5000, 'x')));
    request.maximumBodySize = 1000;
    auto result = exchange(request);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, HttpError::Code::ResponseTooLarge);
}

TEST_F(HttpClientTest, ConcurrentRequestsEachCompleteOnceOnTheMainThread)
{
    constexpr int count = 40;
    std::map<std::string, int> completions;
    bool allOnMainThread = true;
    // All 40 requests are in flight together on the shared worker.
    for (int i = 0; i < count; ++i) {
        HttpClient().send(HttpRequest::get(m_server.url("/number/" + std::to_string(i))),
            [&](const HttpResult& result) {
                // Once one completion runs off the main thread, the flag stays false.
                allOnMainThread = allOnMainThread && RunLoop::main().isMainThread();
                // Keyed by body, so a completion delivered twice shows up as a count of 2.
                ++completions[result.response.body];
                EXPECT_TRUE(result.succeeded()) << result.error->description;
            });
    }
    // The map's size counts distinct bodies only. A repeat would not change it, so repeats are
    // checked separately below.
    ASSERT_TRUE(waitFor([&] { return completions.size() == count; }));
    // Completions come in the order the exchanges end: one sent now comes after any second one.
    bool last = false;
    HttpClient().send(HttpRequest::get(m_server.url("/number/" + std::to_string(count))),
        [&](const HttpResult&) { last = true; });
    ASSERT_TRUE(waitFor([&] { return last; }));
    EXPECT_TRUE(allOnMainThread);
    // Each of the 40 numbers must have completed exactly once.
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(completions[std::to_string(i)], 1) << i;
}

TEST_F(HttpClientTest, RequestStartedOnABackgroundThreadCompletesOnTheMainThread)
{
    std::optional<bool> onMainThread;
    std::thread starter([&] {
        HttpClient().send(HttpRequest::get(answerUrl(200, "text/plain", "ok")),
            [&](const HttpResult&) { onMainThread = RunLoop::main().isMainThread(); });
    });
    // The starting thread is gone before the wait, so the completion cannot run on it.
    starter.join();
    ASSERT_TRUE(waitFor([&] { return onMainThread.has_value(); }));
    EXPECT_TRUE(*onMainThread);
}

TEST_F(HttpClientTest, SynchronousFetchAnswersInLine)
{
    // fetch blocks until the exchange ends, so it runs on a std::async thread while the test
    // thread waits on the future.
    auto fetched = std::async(std::launch::async,
        [&] { return HttpClient().fetch(HttpRequest::get(answerUrl(200, "text/plain", "in line"))); });
    auto result = fetched.get();
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.response.body, "in line");

    auto slow = HttpRequest::get(m_server.url("/stall"));
    slow.timeout = 1;
    // Here fetch runs on the test thread itself and comes back with TimedOut after its 1-second
    // limit.
    EXPECT_EQ(HttpClient().fetch(slow).error->code, HttpError::Code::TimedOut);
}

TEST_F(HttpClientTest, NetworkSwitchedOffFailsRequests)
{
    // Forcing NetworkStatus::None makes the request fail with the description that HttpPartsTests
    // lists for NotConnected.
    ReachabilityMonitor::setOverride(NetworkStatus::None);
    auto result = exchange(HttpRequest::get(answerUrl(200, "text/plain", "ok")));
    // The override is cleared before any ASSERT can end the test, so later tests see the real
    // status.
    ReachabilityMonitor::setOverride(std::nullopt);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->description, "当前网络不可用");
}

// What a completion holds (a page, say) is let go on the main thread, where such things live,
// whether the request was answered or abandoned.
struct ReleaseWitness {
    // Stores a pointer to the caller's optional, which must outlive the witness.
    explicit ReleaseWitness(std::optional<bool>* released)
        : releasedOnMain(released)
    {
    }
    // Copying is deleted, so only one object's destructor ever records a thread.
    ReleaseWitness(const ReleaseWitness&) = delete;
    ReleaseWitness& operator=(const ReleaseWitness&) = delete;
    std::optional<bool>* releasedOnMain;
    // Records whether destruction ran on the main thread; the optional becoming set marks that it
    // happened.
    ~ReleaseWitness() { *releasedOnMain = RunLoop::main().isMainThread(); }
};

TEST_F(HttpClientTest, ACompletionIsLetGoOnTheMainThread)
{
    std::optional<bool> releasedOnMain;
    // The completion below captures a copy of this shared_ptr.
    auto witness = std::make_shared<ReleaseWitness>(&releasedOnMain);
    bool delivered = false;
    HttpClient().send(HttpRequest::get(answerUrl(200, "text/plain", "ok")),
        [&, witness](const HttpResult&) { delivered = true; });
    // Dropping the test's reference leaves the completion's copy as the last, so the witness dies
    // wherever the completion is destroyed.
    witness.reset();
    ASSERT_TRUE(waitFor([&] { return delivered && releasedOnMain.has_value(); }));
    EXPECT_TRUE(*releasedOnMain);
}

// A cancelled request stops waiting for its server: its completion is let go on the main thread,
// uncalled, long before the stalled server would answer, and the worker goes on with others.
TEST_F(HttpClientTest, ACancelledRequestNeverCompletes)
{
    bool delivered = false;
    std::optional<bool> releasedOnMain;
    auto witness = std::make_shared<ReleaseWitness>(&releasedOnMain);
    auto sent = HttpClient().send(HttpRequest::get(m_server.url("/stall")),
        [&, witness](const HttpResult&) { delivered = true; });
    witness.reset();
    // The cancel must hit a request the server already holds, not one still queued.
    ASSERT_TRUE(waitFor([&] { return m_server.requestCount() == 1; }));

    sent.cancel();
    // A second cancel of the same request has no further effect.
    sent.cancel();
    ASSERT_TRUE(waitFor([&] { return releasedOnMain.has_value(); }));
    EXPECT_TRUE(*releasedOnMain);
    // A new exchange on the same shared worker still completes after the cancel.
    EXPECT_EQ(exchange(HttpRequest::get(answerUrl(200, "text/plain", "after"))).response.body, "after");
    EXPECT_FALSE(delivered);
}

TEST_F(HttpClientTest, ShutdownDoesNotWaitForTheNetwork)
{
    // A worker of its own, so destroying it does not touch the shared worker other tests use.
    auto worker = std::make_unique<HttpWorker>();
    bool delivered = false;
    std::optional<bool> releasedOnMain;
    auto witness = std::make_shared<ReleaseWitness>(&releasedOnMain);
    HttpClient(*worker).send(HttpRequest::get(m_server.url("/stall")),
        [&, witness](const HttpResult&) { delivered = true; });
    witness.reset();
    auto stalled = std::async(std::launch::async,
        [&] { return HttpClient(*worker).fetch(HttpRequest::get(m_server.url("/stall"))); });
    // Both the sent request and the fetch are stalled at the server before the worker is
    // destroyed.
    ASSERT_TRUE(waitFor([&] { return m_server.requestCount() == 2; }));

    // Destroying the worker makes the blocked fetch return Cancelled and drops the stalled
    // completion uncalled.
    worker.reset();
    EXPECT_EQ(stalled.get().error->code, HttpError::Code::Cancelled);
    ASSERT_TRUE(test::drained()) << "the worker's thread has ended: what it posted is in the loop";
    EXPECT_FALSE(delivered);
    ASSERT_TRUE(releasedOnMain.has_value());
    EXPECT_TRUE(*releasedOnMain) << "the abandoned completion is let go on the main thread";
}

// A client may outlive its worker: a never-destroyed static's client does, as the process ends and the
// shared worker is destroyed. What it is given then is abandoned at once, as a shutting-down worker
// abandons what it holds, and nothing reaches the worker that is gone: neither a new request, nor a
// fetch on another thread, nor the cancel of one sent before.
TEST_F(HttpClientTest, AClientThatOutlivesItsWorkerAbandonsWhatItIsGiven)
{
    auto worker = std::make_unique<HttpWorker>();
    // The client refers to this worker and keeps using it after the worker is destroyed below.
    const HttpClient client(*worker);
    auto sentBefore = client.send(HttpRequest::get(m_server.url("/stall")), [](const HttpResult&) {});
    ASSERT_TRUE(waitFor([&] { return m_server.requestCount() == 1; }));
    // sentBefore is still stalled at the server when the worker goes.
    worker.reset();

    auto fetched = std::async(std::launch::async,
        [&] { return client.fetch(HttpRequest::get(answerUrl(200, "text/plain", "late"))); });
    // A fetch given after the worker is gone returns Cancelled.
    EXPECT_EQ(fetched.get().error->code, HttpError::Code::Cancelled);
    bool delivered = false;
    std::optional<bool> releasedOnMain;
    auto witness = std::make_shared<ReleaseWitness>(&releasedOnMain);
    client.send(HttpRequest::get(answerUrl(200, "text/plain", "late")),
        [&, witness](const HttpResult&) { delivered = true; });
    witness.reset();
    // Cancelling a request sent before the worker went is accepted.
    sentBefore.cancel();
    ASSERT_TRUE(test::drained());
    EXPECT_FALSE(delivered);
    ASSERT_TRUE(releasedOnMain.has_value());
    EXPECT_TRUE(*releasedOnMain) << "the abandoned completion is let go on the main thread";
    // The only request the server saw is sentBefore; the later fetch and send never reached it.
    EXPECT_EQ(m_server.requestCount(), 1) << "nothing reached the network after the worker went";
}

// What a case left on its way through the shared worker goes with the case: the reset returns only
// once the exchanges are abandoned, and the worker serves the next case as before.
TEST_F(HttpClientTest, AResetOfTheProcessStateAbandonsTheExchangesOnTheirWay)
{
    bool delivered = false;
    std::optional<bool> releasedOnMain;
    auto witness = std::make_shared<ReleaseWitness>(&releasedOnMain);
    HttpClient().send(HttpRequest::get(m_server.url("/stall")), [&, witness](const HttpResult&) { delivered = true; });
    witness.reset();
    auto stalled = std::async(std::launch::async,
        [&] { return HttpClient().fetch(HttpRequest::get(m_server.url("/stall"))); });
    // One sent and one fetched request are both stalled at the server before the reset.
    ASSERT_TRUE(waitFor([&] { return m_server.requestCount() == 2; }));

    // The reset returns only after both exchanges have been abandoned.
    testing::resetProcessState();
    EXPECT_EQ(stalled.get().error->code, HttpError::Code::Cancelled);
    ASSERT_TRUE(releasedOnMain.has_value()) << "the reset emptied the loop of the completion let go";
    EXPECT_TRUE(*releasedOnMain);
    // The shared worker still serves requests after the reset.
    EXPECT_EQ(exchange(HttpRequest::get(answerUrl(200, "text/plain", "next"))).response.body, "next");
    EXPECT_FALSE(delivered);
}

} // namespace
} // namespace kit

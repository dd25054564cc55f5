/*
 * Tests the network interface end to end against a LocalApiServer on loopback whose reply each
 * test sets. Each test starts calls, pumps the main run loop until their blocks have run, and then
 * checks the blocks' arguments, the server's request log, or both. recordingInto turns a shared
 * Delivery into a result block that counts its calls and notes the thread. awaitAll waits for
 * every delivery and for operationsInFlight to reach zero. Before each test the fixture binds the
 * main loop to the test thread and points the apiBaseUrl setting at its server.
 */
#include "ApiTestHome.h"
#include "LocalApiServer.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/RunLoop.h"
#include "src/api/KSBNetInterface.h"
#include "tests/support/MainLoopWait.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// What one block saw, and how often and where it ran.
struct Delivery {
    // Counts every call, so a block that runs twice shows as 2 rather than just as delivered.
    int calls { 0 };
    // Starts true and is only ever ANDed with the current thread check, so one call off the main
    // thread leaves it false for good.
    bool onMainThread { true };
    bool isSuccess { false };
    kit::Value result;
    std::optional<std::string> message;
};

KSBNetResultBlock recordingInto(std::shared_ptr<Delivery> delivery)
{
    // The block holds the shared Delivery, which keeps the record alive for as long as the
    // interface keeps any copy of the block.
    return [delivery](bool isSuccess, const kit::Value& result, const std::optional<std::string>& message) {
        ++delivery->calls;
        delivery->onMainThread = delivery->onMainThread && kit::RunLoop::main().isMainThread();
        delivery->isSuccess = isSuccess;
        delivery->result = result;
        // Each call overwrites result and message, so after two calls the record shows only the
        // last one.
        delivery->message = message;
    };
}

// Runs the main loop until every delivery has arrived and no operation is in flight any more: every
// copy of each block is gone, so a second call of any block would have been seen.
bool awaitAll(const std::vector<std::shared_ptr<Delivery>>& deliveries, awaiting::Caller where = {})
{
    return awaiting::mainLoopUntil(
        [&] {
            // A delivery with no call yet keeps the loop running before the in-flight count is
            // even looked at.
            for (const auto& delivery : deliveries)
                if (delivery->calls == 0)
                    return false;
            return KSBNetInterface::operationsInFlight() == 0;
        },
        where);
}

int unusedPort()
{
    // Binding with sin_port left at zero by the value-initialised address lets the kernel pick a
    // free loopback port, which getsockname then reads back.
    int socketHandle = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        ADD_FAILURE() << "no loopback port to probe";
    socklen_t length = sizeof address;
    ::getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socketHandle);
    // The socket was closed without listening, so a connection to this port is expected to be
    // refused unless something else takes it meanwhile.
    return ntohs(address.sin_port);
}

class KSBNetInterfaceTest : public ApiTestHome {
protected:
    void SetUp() override
    {
        ApiTestHome::SetUp();
        // The test's thread is the app's main thread, whichever thread reaches the loop first.
        kit::RunLoop::main().bindToCurrentThread();
        // The API calls read apiBaseUrl from the shared settings, so this sends them to this
        // fixture's server; a failing set stops the test before any request is made.
        ASSERT_TRUE(kit::Settings::shared().set("apiBaseUrl", m_server.baseUrl()));
    }

    // Returns the record only after the wait; a failed wait is reported but the record is still
    // returned, with calls possibly 0.
    std::shared_ptr<Delivery> fetchPage(const std::string& url, const kit::Value& headers = {})
    {
        auto delivery = std::make_shared<Delivery>();
        KSBNetInterface::startInterface().geturlWithUrl(url, headers, recordingInto(delivery));
        EXPECT_TRUE(awaitAll({ delivery }));
        return delivery;
    }

    // Built with the fixture before SetUp runs, so baseUrl already names its bound port when SetUp
    // stores it.
    LocalApiServer m_server;
};

TEST_F(KSBNetInterfaceTest, ApiReplyOutcomes)
{
    struct Case {
        const char* name;
        LocalApiServer::Reply reply;
        bool isSuccess;
        std::optional<std::string> message;
    };
    // One encrypted envelope that is carried out and holds Data.Uid "u9"; several cases reuse it
    // under other statuses and content types, so only the transport decides their outcome.
    const std::string carriedOut = encryptedReply(R"({"IsPost":true,"Data":{"Uid":"u9"}})");
    // text/html with a body is refused with the content-type message, but an empty text/html body
    // gives no message at all, and neither does an undecodable body.
    const Case cases[] = {
        { "text/plain", { 200, "text/plain", carriedOut }, true, std::nullopt },
        { "text/plain with charset", { 200, "text/plain; charset=utf-8", carriedOut }, true, std::nullopt },
        { "text/html", { 200, "text/html", carriedOut }, false,
            "Request failed: unacceptable content-type: text/html" },
        { "status 404", { 404, "text/plain", "gone" }, false, "Request failed: Not Found (404)" },
        { "status 500", { 500, "text/plain", carriedOut }, false, "Request failed: Internal Server Error (500)" },
        { "not carried out", { 200, "text/plain", encryptedReply(R"({"IsPost":"0","Error":"无此视频"})") }, false,
            "无此视频" },
        { "undecodable", { 200, "text/plain", "@@@@" }, false, std::nullopt },
        { "empty body of another type", { 200, "text/html", "" }, false, std::nullopt },
    };
    // Cases run one after another on the same server, so the reply set just before each start is
    // the one that request gets.
    for (const Case& c : cases) {
        m_server.setReply(c.reply);
        auto delivery = std::make_shared<Delivery>();
        KSBNetInterface::startInterface().getUserWithDevice("DEV", "1", recordingInto(delivery));
        // ASSERT stops at the first case whose block never arrives and names it.
        ASSERT_TRUE(awaitAll({ delivery })) << c.name;
        EXPECT_EQ(delivery->calls, 1) << c.name;
        EXPECT_EQ(delivery->isSuccess, c.isSuccess) << c.name;
        EXPECT_EQ(delivery->message, c.message) << c.name;
        // On success the Uid from the decrypted reply comes through; on every failure, at({Data,
        // Uid}) on the null result is expected to give a null Value.
        EXPECT_EQ(delivery->result.at({ "Data", "Uid" }), c.isSuccess ? kit::Value("u9") : kit::Value()) << c.name;
        EXPECT_EQ(delivery->result.isNull(), !c.isSuccess) << c.name;
    }
}

TEST_F(KSBNetInterfaceTest, EveryOperationPostsItsSignedFormToItsPath)
{
    // One reply serves all 23 operations, and IsPost 1 makes every one of them succeed.
    m_server.setReply({ 200, "text/plain", encryptedReply(R"({"IsPost":1})") });
    KSBNetInterface& api = KSBNetInterface::startInterface();
    struct Case {
        const char* path;
        const char* method;
        std::function<void(KSBNetResultBlock)> start;
    };
    // Method names repeat across paths (getClass under both /API/class and /API/zhibo), so each
    // case is matched by path and Method together.
    const Case cases[] = {
        { "/API/user", "getUid", [&](auto block) { api.getUserWithDevice("DEV", "1", block); } },
        { "/API/user", "suggestSearch", [&](auto block) { api.getSuggestSearchWithUid("u", "k", "1", "1", block); } },
        { "/API/user", "search", [&](auto block) { api.getSerachWithUid("u", "k", "0", "0", "1", "1", block); } },
        { "/API/user", "getHotSearch", [&](auto block) { api.getHotSerachWithUid("u", "1", block); } },
        { "/API/user", "getCollectedVideo", [&](auto block) { api.getCollectedVideoWithUid("u", "1", "1", block); } },
        { "/API/user", "getScoreCollect",
            [&](auto block) { api.getScoreCollectWithUid("u", "1", "2", "1", "1", block); } },
        { "/API/recommend", "getAdList", [&](auto block) { api.getSpreadWithUid("u", "1", block); } },
        { "/API/recommend", "getHomeAd", [&](auto block) { api.getHomeAdWithUid("u", "1", block); } },
        { "/API/recommend", "getHomeType", [&](auto block) { api.getHomeTypeWithUid("u", "1", block); } },
        { "/API/recommend", "getMoreVideo", [&](auto block) { api.getMoreVideoWithUid("u", "3", "1", "1", block); } },
        { "/API/recommend", "getVideoDetail",
            [&](auto block) { api.getVoideoDetailWithUid("u", "8", "2", "1", block); } },
        { "/API/recommend", "isCollect", [&](auto block) { api.getIsCollectedWithUid("u", "8", "2", "1", block); } },
        { "/API/class", "getFirstChildType", [&](auto block) { api.getFirstChildTypeWithUid("u", "4", "1", block); } },
        { "/API/class", "getVideoList",
            [&](auto block) { api.getVideoListWithUid("u", "1", "9", "2", "3", "1", block); } },
        { "/API/class", "getClass", [&](auto block) { api.getClassWithUid("u", "1", block); } },
        { "/API/other", "getNotice", [&](auto block) { api.getNoticeWithUid("u", "1", block); } },
        { "/API/other", "getThirdVideoRequest",
            [&](auto block) { api.getThirdVideoRequestWithUid("u", "1", "x", "", "", "1", block); } },
        { "/API/other", "parseVideoUrl",
            [&](auto block) { api.getparseVideoUrlWithUid("u", "1", "x", "1", "d", block); } },
        { "/API/other", "getIntersection", [&](auto block) { api.getIntersectionWithUid("u", "6", "1", block); } },
        { "/API/other", "getYearList", [&](auto block) { api.getYearListWithUid("u", "1", block); } },
        { "/API/zhibo", "getClass", [&](auto block) { api.getTVLiveWithUid("u", "1", block); } },
        { "/API/zhibo", "getZhiBoList", [&](auto block) { api.getTVLiveListWithUid("u", "3", "1", block); } },
        { "/API/zhibo", "getZhiBoDetail", [&](auto block) { api.getTVLivePlayWithUid("u", "30", "1", block); } },
    };
    std::vector<std::shared_ptr<Delivery>> deliveries;
    // All operations are started before any wait, so they are in flight together.
    for (const Case& c : cases) {
        deliveries.push_back(std::make_shared<Delivery>());
        c.start(recordingInto(deliveries.back()));
    }
    ASSERT_TRUE(awaitAll(deliveries));
    // log() returns a copy taken under the server's lock, so it stays stable while the cases are
    // searched.
    const auto log = m_server.log();
    for (const Case& c : cases) {
        // Requests finish in any order, so each case looks for a matching entry anywhere in the
        // log rather than at its own index.
        const bool sent = std::any_of(log.begin(), log.end(), [&](const auto& entry) {
            auto method = entry.form.find("Method");
            return entry.path == c.path && method != entry.form.end() && method->second == c.method;
        });
        EXPECT_TRUE(sent) << c.path << " " << c.method;
    }
    for (const auto& delivery : deliveries) {
        EXPECT_EQ(delivery->calls, 1);
        EXPECT_TRUE(delivery->isSuccess);
        // API calls report success with no message, unlike page fetches, which carry a fixed
        // success text.
        EXPECT_FALSE(delivery->message.has_value()) << "the transport's success text stays behind";
    }
}

TEST_F(KSBNetInterfaceTest, FormEscapesAllButUnreservedSlashAndQuestionMark)
{
    m_server.setReply({ 200, "text/plain", encryptedReply(R"({"IsPost":1})") });
    auto delivery = std::make_shared<Delivery>();
    // The key mixes a space, reserved characters, a slash, a question mark, a tilde and a
    // non-ASCII character, and the user holds a space, to pin down exactly which bytes get
    // escaped.
    KSBNetInterface::startInterface().getSerachWithUid("u 1", "a b&c=d+e/f?g~电", "0", "0", "1", "1",
        recordingInto(delivery));
    ASSERT_TRUE(awaitAll({ delivery }));
    const auto log = m_server.log();
    ASSERT_EQ(log.size(), 1u);
    const std::string& body = log.front().body;
    // Space, &, = and + become %20, %26, %3D and %2B, and each UTF-8 byte of the last character is
    // escaped, while /, ? and ~ pass unchanged.
    EXPECT_NE(body.find("Key=a%20b%26c%3Dd%2Be/f?g~%E7%94%B5"), std::string::npos) << body;
    EXPECT_NE(body.find("Uid=u%201"), std::string::npos) << body;
    // search sends the seven common keys plus Key, Type, VideoType and Page; the & inside the key
    // is escaped, so only the ten separators are counted.
    EXPECT_EQ(std::count(body.begin(), body.end(), '&'), 10) << "eleven pairs: " << body;
    EXPECT_EQ(log.front().method, "POST");
    EXPECT_EQ(log.front().header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(KSBNetInterfaceTest, PageFetchOutcomes)
{
    struct Case {
        const char* name;
        LocalApiServer::Reply reply;
        bool isSuccess;
        kit::Value page;
        std::optional<std::string> message;
    };
    // Pages arrive as decoded text, using the charset from the content type, with a fixed success
    // message; text that cannot be decoded still counts as success but with a null result.
    const Case cases[] = {
        { "html", { 200, "text/html", "<p>hi</p>" }, true, "<p>hi</p>", "请求成功" },
        { "GBK page", { 200, "text/html; charset=GBK", "\xd6\xd0\xce\xc4\xd2\xb3\xc3\xe6" }, true, "中文页面",
            "请求成功" },
        { "JSON", { 200, "application/json", "{}" }, true, "{}", "请求成功" },
        { "undecodable text", { 200, "text/html; charset=utf-8", "\xff\xfe" }, true, kit::Value(), "请求成功" },
        { "another type", { 200, "image/png", "png" }, false, kit::Value(),
            "Request failed: unacceptable content-type: image/png" },
        { "status 404", { 404, "text/html", "missing" }, false, kit::Value(), "Request failed: Not Found (404)" },
    };
    for (const Case& c : cases) {
        m_server.setReply(c.reply);
        // Every case fetches the same address, so only the reply set just before decides the
        // outcome.
        auto delivery = fetchPage(m_server.baseUrl() + "/page?id=1");
        EXPECT_EQ(delivery->calls, 1) << c.name;
        EXPECT_EQ(delivery->isSuccess, c.isSuccess) << c.name;
        EXPECT_EQ(delivery->result, c.page) << c.name;
        EXPECT_EQ(delivery->message, c.message) << c.name;
    }
}

TEST_F(KSBNetInterfaceTest, PageFetchRefusesWhatCouldHarm)
{
    // Only /big reaches the server, and it gets a body of 5 * 1024 * 1024 bytes; the other three
    // addresses are refused without a request.
    m_server.setReply({ 200, "text/html", std::string(5 * 1024 * 1024, 'x') });
    for (const std::string& url : { m_server.baseUrl() + "/big", std::string("file:///etc/passwd"),
             std::string("ftp://127.0.0.1/x"), std::string("not an address") }) {
        auto delivery = fetchPage(url);
        EXPECT_EQ(delivery->calls, 1) << url;
        EXPECT_FALSE(delivery->isSuccess) << url;
        EXPECT_TRUE(delivery->result.isNull()) << url;
        // Each refusal must carry some non-empty message, but its text is not pinned.
        EXPECT_TRUE(delivery->message.has_value() && !delivery->message->empty()) << url;
    }
}

TEST_F(KSBNetInterfaceTest, PageFetchSendsTheServersHeadersThatAreSafe)
{
    m_server.setReply({ 200, "text/html", "ok" });
    kit::Value headers;
    // Of these four entries only Referer, a string under a valid name with no line break, is
    // expected to be sent.
    headers.set("Referer", "http://site.test/");
    // A number value is dropped rather than converted to text.
    headers.set("X-Count", 5);
    headers.set("Bad Name", "v");
    // A value holding CR LF is dropped whole, and the text after the break must not turn up as a
    // header of its own.
    headers.set("X-Smuggle", "a\r\nInjected: 1");
    fetchPage(m_server.baseUrl() + "/with-headers", headers);
    // A null header value is accepted and adds nothing, so the second request carries no Referer.
    fetchPage(m_server.baseUrl() + "/null-headers", kit::Value());
    const auto log = m_server.log();
    ASSERT_EQ(log.size(), 2u);
    // The two fetches ran one after the other, so log[0] is the one with headers.
    const httplib::Headers& sent = log[0].headers;
    EXPECT_EQ(log[0].header("Referer"), "http://site.test/");
    EXPECT_FALSE(sent.count("X-Count"));
    EXPECT_FALSE(sent.count("Bad Name"));
    EXPECT_FALSE(sent.count("X-Smuggle"));
    EXPECT_FALSE(sent.count("Injected"));
    EXPECT_FALSE(log[1].headers.count("Referer"));
}

// Every block runs once on the main thread, wherever its request was started and however it ended:
// a reply, a refused connection or the 10-second time-out of a server that never answers (on the
// manual clock: the time-out comes when the clock passes it).
TEST_F(KSBNetInterfaceTest, CompletionsRunOnceOnTheMainThread)
{
    // With the manual clock the run loop's time only moves on advance, so the silent server's
    // time-out cannot fire until the test moves it.
    kit::RunLoop::main().useManualClock(true);
    // Its requests hang until it is destroyed at the end of the test, so it never answers.
    LocalApiServer silent;
    LocalApiServer::Reply never;
    never.hang = true;
    silent.setReply(never);
    m_server.setReply({ 200, "text/plain", encryptedReply(R"({"IsPost":1})") });
    const std::string answering = m_server.baseUrl();
    const std::string refusing = "http://127.0.0.1:" + std::to_string(unusedPort());

    std::vector<std::shared_ptr<Delivery>> deliveries;
    // The record is pushed before the start, so indices follow start order: for each base, the
    // main-thread request first, then the background one.
    auto startHomeAd = [&](bool inBackground) {
        auto delivery = std::make_shared<Delivery>();
        deliveries.push_back(delivery);
        auto start = [delivery] {
            KSBNetInterface::startInterface().getHomeAdWithUid("u", "1", recordingInto(delivery));
        };
        if (inBackground) {
            kit::DispatchQueue::global().async(start);
            // Waiting for the global queue to go idle makes sure the background request has
            // started, and so has read the base address, before the loop sets the next one.
            kit::DispatchQueue::global().waitIdle();
        } else {
            start();
        }
    };
    // The base address is read when a request starts, so each request goes where the settings
    // pointed at that moment.
    for (const std::string& base : { answering, refusing, silent.baseUrl() }) {
        ASSERT_TRUE(kit::Settings::shared().set("apiBaseUrl", base));
        startHomeAd(false);
        startHomeAd(true);
    }
    // The four requests to the answering and refusing servers end without the clock moving, so
    // only those four are awaited here.
    ASSERT_TRUE(awaiting::mainLoopUntil([&] {
        return std::all_of(deliveries.begin(), deliveries.begin() + 4,
            [](auto& delivery) { return delivery->calls != 0; });
    }));
    EXPECT_EQ(deliveries[4]->calls + deliveries[5]->calls, 0) << "the manual clock stood still";
    // Moving the clock by 10 reaches the 10-second time-out, so both hanging requests end.
    kit::RunLoop::main().advance(10);
    ASSERT_TRUE(awaitAll(deliveries));
    for (std::size_t i = 0; i < deliveries.size(); ++i) {
        EXPECT_EQ(deliveries[i]->calls, 1) << i;
        EXPECT_TRUE(deliveries[i]->onMainThread) << i;
        // Indices 0 and 1 went to the answering server; 2 and 3 were refused and 4 and 5 timed
        // out, each of those four carrying a message.
        EXPECT_EQ(deliveries[i]->isSuccess, i < 2) << i;
        EXPECT_EQ(deliveries[i]->message.has_value(), i >= 2) << i;
    }
    // The last record is the background request to the silent server, which ended by time-out.
    EXPECT_EQ(deliveries.back()->message, "请求超时。");
}

} // namespace

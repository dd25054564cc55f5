/*
 * Runs the app's API client against an in-process devserver, each test in a fresh home from
 * ApiTestHome. SetUp points the settings' addresses at the started server, and call() starts one
 * request and runs the main loop until its block has run. The tests check replies, the server's
 * request log, scripted failures and the multi-step play-address resolution.
 */
#include "ApiTestHome.h"
#include "devserver/DevServer.h"
#include "kit/base/RunLoop.h"
#include "src/api/KSBNetInterface.h"
#include "src/api/NSStringKSB.h"
#include "src/model/KSBVideoDetailModel.h"
#include "tests/support/MainLoopWait.h"

#include <memory>

namespace {

// The app's API client against the real devserver, started in-process on free ports.
class DevServerRoundTripTest : public ApiTestHome {
protected:
    // One block's outcome; arrived tells call() the block has run.
    struct Answer {
        bool arrived { false };
        bool isSuccess { false };
        kit::Value result;
        std::optional<std::string> message;
    };
    using Start = std::function<void(KSBNetResultBlock)>;

    void SetUp() override
    {
        ApiTestHome::SetUp();
        // The main run loop is bound to the test thread, which call() then runs while waiting for
        // blocks.
        kit::RunLoop::main().bindToCurrentThread();
        devserver::ServerOptions options = devserver::ServerOptions::defaults();
        // Port 0 lets the server take free ports; the ones it got are read back from addresses()
        // after start.
        options.port = 0;
        options.quiet = true;
        m_server = devserver::DevServer::create(options);
        std::string error;
        ASSERT_TRUE(m_server->start(&error)) << error;
        const devserver::Addresses& addresses = m_server->addresses();
        kit::Settings& settings = kit::Settings::shared();
        // Set only after start, since the ports are known only then; the download proxy uses the
        // base address, which the detail test's rewritten mirror address expects.
        ASSERT_TRUE(settings.set("apiBaseUrl", addresses.base));
        ASSERT_TRUE(settings.set("webBaseUrl", addresses.web));
        ASSERT_TRUE(settings.set("downloadProxyBaseUrl", addresses.base));
        ASSERT_TRUE(settings.set("cloudVideoPrefix", addresses.cloud));
    }

    void TearDown() override
    {
        m_server->stop();
        ApiTestHome::TearDown();
    }

    // Starts a request and runs the main loop until its block has run.
    static Answer call(const Start& start)
    {
        // Shared, so a block that runs after a timed-out wait still writes into live storage.
        auto answer = std::make_shared<Answer>();
        start([answer](bool isSuccess, const kit::Value& result, const std::optional<std::string>& message) {
            *answer = { true, isSuccess, result, message };
        });
        // A failed wait fails the test but still returns the Answer, with arrived false.
        EXPECT_TRUE(awaiting::mainLoopUntil([answer] { return answer->arrived; }));
        return *answer;
    }

    static KSBNetInterface& api() { return KSBNetInterface::startInterface(); }

    // The resolution chain as the server leads it: each step names a page to fetch with its
    // headers; the page text goes back until the last step, whose page yields the playable URL.
    std::optional<std::string> resolve(const std::string& episodeId, const std::string& playUrl)
    {
        std::string step;
        std::string pageText;
        // At most 8 rounds, so a chain that never ends gives nothing instead of looping.
        for (int pass = 0; pass < 8; ++pass) {
            Answer next = call([&](auto block) {
                // The first round sends an empty step and page text; later rounds send the next
                // step and the text of the page just fetched.
                api().getThirdVideoRequestWithUid("", episodeId, playUrl, step, pageText, "1", block);
            });
            if (!next.isSuccess)
                return std::nullopt;
            const kit::Value& data = next.result["Data"];
            Answer page = call(
                [&](auto block) { api().geturlWithUrl(data["Url"].stringValue(), data["Header"], block); });
            if (!page.isSuccess)
                return std::nullopt;
            pageText = page.result.stringValue();
            // Step counts the steps left: below 2 the page just fetched is the last and is parsed;
            // otherwise the next round asks for Step - 1, e.g. Step 3 sends "2".
            const std::int64_t stepsLeft = data["Step"].integerValue();
            if (stepsLeft < 2) {
                Answer parsed = call(
                    [&](auto block) { api().getparseVideoUrlWithUid("", episodeId, playUrl, "1", pageText, block); });
                return parsed.isSuccess ? std::optional(parsed.result.at({ "Data", "Url" }).stringValue())
                                        : std::nullopt;
            }
            step = std::to_string(stepsLeft - 1);
        }
        return std::nullopt;
    }

    std::shared_ptr<devserver::DevServer> m_server;
};

TEST_F(DevServerRoundTripTest, RegistrationIsSignedAndAnswered)
{
    const std::string device = NSStringKSB::DeviceIdentifier();
    Answer answer = call([&](auto block) { api().getUserWithDevice(device, "1", block); });
    ASSERT_TRUE(answer.isSuccess) << answer.message.value_or("");
    EXPECT_FALSE(answer.message.has_value());
    EXPECT_FALSE(answer.result.at({ "Data", "Uid" }).stringValue().empty());

    // The log since 0 holds every request; registration is its first entry and must carry a valid
    // signature and the device but no Uid.
    const kit::Value log = m_server->requestLog().since(0);
    const kit::Value& entry = log["Entries"][0];
    EXPECT_EQ(entry["Method"], kit::Value("getUid"));
    EXPECT_EQ(entry["SignValid"], kit::Value(true));
    EXPECT_EQ(entry.at({ "Params", "Device" }), kit::Value(device));
    EXPECT_FALSE(entry["Params"].contains("Uid"));
}

TEST_F(DevServerRoundTripTest, DetailFillsTheModelAndItsPlayUrlsRewrite)
{
    Answer answer = call([&](auto block) { api().getVoideoDetailWithUid("", "1001", "0", "1", block); });
    ASSERT_TRUE(answer.isSuccess) << answer.message.value_or("");
    KSBVideoDetailModel detail;
    detail.setDataVideoDetail(answer.result["Data"]);
    detail.setVideoExtra(answer.result["Extra"]);
    EXPECT_EQ(detail.movieId(), kit::Value("1001"));
    EXPECT_TRUE(detail.CanSave());
    EXPECT_TRUE(detail.VideoExtra().isArray());
    ASSERT_TRUE(detail.VideoDetailList() && detail.VideoDetailList()->size() == 1);
    const auto& episode = detail.VideoDetailList()->front();
    EXPECT_TRUE(episode->Id().isInteger());
    ASSERT_EQ(episode->Urls()->size(), 2u);

    // The first address comes back from judgeNSStringUrl unchanged; the second is rewritten to go
    // through the download proxy with a fixed query appended.
    const std::string cloudUrl = episode->Urls()->at(0)->VideoUrl().stringValue();
    const std::string mirrorUrl = episode->Urls()->at(1)->VideoUrl().stringValue();
    EXPECT_EQ(NSStringKSB::judgeNSStringUrl(cloudUrl), cloudUrl);
    EXPECT_EQ(NSStringKSB::judgeNSStringUrl(mirrorUrl),
        m_server->addresses().base + "/hack/flv/download?url=" + mirrorUrl
            + "?ref=brumlet&format=HIGH&f=android&v=2.2.0");
}

TEST_F(DevServerRoundTripTest, ServerFailuresReachTheBlock)
{
    struct Case {
        const char* rule;
        std::optional<std::string> message;
    };
    // Each rule fails the one getHomeAd call that follows it. The block gets the server's own text
    // for error, no message for a refused, garbled or non-JSON reply, and the HTTP layer's text
    // for status 500 and HTML.
    const Case cases[] = {
        { "getHomeAd=error:服务器忙@1", "服务器忙" },
        { "getHomeAd=refuse@1", std::nullopt },
        { "getHomeAd=garbage@1", std::nullopt },
        { "getHomeAd=notjson@1", std::nullopt },
        { "getHomeAd=status500@1", "Request failed: Internal Server Error (500)" },
        { "getHomeAd=html@1", "Request failed: unacceptable content-type: text/html" },
    };
    for (const Case& c : cases) {
        auto rule = devserver::FailureRule::parse(c.rule);
        ASSERT_TRUE(rule) << c.rule;
        m_server->failures().add(*rule);
        Answer answer = call([&](auto block) { api().getHomeAdWithUid("u", "1", block); });
        EXPECT_FALSE(answer.isSuccess) << c.rule;
        // Every failure comes with a null result, whatever its message.
        EXPECT_TRUE(answer.result.isNull()) << c.rule;
        EXPECT_EQ(answer.message, c.message) << c.rule;
    }
    // Once every rule has been used, the same request succeeds again.
    Answer recovered = call([&](auto block) { api().getHomeAdWithUid("u", "1", block); });
    EXPECT_TRUE(recovered.isSuccess);
}

TEST_F(DevServerRoundTripTest, ResolutionFetchesGbkAndGuardedPagesWithTheServersHeaders)
{
    // The page's name sets a three-step chain; resolve must fetch each page with the headers the
    // server gives and end at the cloud HLS address.
    const std::string playUrl = m_server->addresses().base + "/outside/site/threestep.html";
    EXPECT_EQ(resolve("1", playUrl), m_server->addresses().cloud + "/media/hls/index.m3u8");
}

} // namespace

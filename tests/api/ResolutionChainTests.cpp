#include "ApiTestHome.h"
#include "LocalApiServer.h"
#include "kit/base/RunLoop.h"
#include "src/api/ResolutionChain.h"
#include "tests/support/MainLoopWait.h"

#include <algorithm>
#include <memory>

namespace {

class ResolutionChainTest : public ApiTestHome {
protected:
    void SetUp() override
    {
        ApiTestHome::SetUp();
        kit::RunLoop::main().bindToCurrentThread();
        ASSERT_TRUE(kit::Settings::shared().set("apiBaseUrl", m_server.baseUrl()));
    }

    // Every request, API call or page fetch, gets this one reply.
    void answerEverything(const std::string& json) { m_server.setReply({ .body = encryptedReply(json) }); }

    long apiCalls() const
    {
        auto log = m_server.log();
        return std::count_if(log.begin(), log.end(), [](const auto& entry) { return entry.method == "POST"; });
    }

    LocalApiServer m_server;
};

// A server that asks for one more pass at every pass would keep the app fetching pages for ever.
TEST_F(ResolutionChainTest, AChainThatNeverEndsStopsAfterTheMostPassesAndReleasesItsCompletion)
{
    answerEverything(R"({"IsPost":true,"Data":{"Url":")" + m_server.baseUrl() + R"(/page","Step":5}})");
    auto holder = std::make_shared<int>(0);
    bool completed = false;
    ResolutionChain::resolve(kit::Value(7), "http://outside.example/v.html", "", "",
        [holder, &completed](const std::string&) { completed = true; });
    std::weak_ptr<int> held = holder;
    holder.reset();

    ASSERT_TRUE(awaiting::mainLoopUntil([&] { return held.expired(); })) << "the chain let its completion go";
    EXPECT_FALSE(completed);
    EXPECT_EQ(apiCalls(), ResolutionChain::maximumPasses);
}

TEST_F(ResolutionChainTest, AReplyThatNamesNoPageEndsTheChainWithoutCallingIt)
{
    // "Url" is no address at all: the fetch fails before anything is sent.
    answerEverything(R"({"IsPost":true,"Data":{"Url":7,"Step":1}})");
    auto holder = std::make_shared<int>(0);
    bool completed = false;
    ResolutionChain::resolve(kit::Value("8"), "http://outside.example/v.html", "", "",
        [holder, &completed](const std::string&) { completed = true; });
    std::weak_ptr<int> held = holder;
    holder.reset();

    ASSERT_TRUE(awaiting::mainLoopUntil([&] { return held.expired(); }));
    EXPECT_FALSE(completed);
}

} // namespace

/*
 * Tests two NSStringKSB helpers. judgeNSStringUrl turns a play address into what the player is
 * given, using three settings the fixture sets. DeviceIdentifier must hand out one identifier
 * across concurrent callers and across a reload of the user defaults.
 */
#include "ApiTestHome.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/UserDefaults.h"
#include "src/api/NSStringKSB.h"

#include <mutex>
#include <regex>
#include <set>

namespace {

class PlayUrlRuleTest : public ApiTestHome {
protected:
    void SetUp() override
    {
        ApiTestHome::SetUp();
        kit::Settings& settings = kit::Settings::shared();
        // judgeNSStringUrl builds its results from these three values, so the expected strings
        // below are spelled out from them.
        ASSERT_TRUE(settings.set("cloudVideoPrefix", "http://cloud.nv.local"));
        ASSERT_TRUE(settings.set("downloadProxyBaseUrl", "http://proxy.test"));
        ASSERT_TRUE(settings.set("apiBaseUrl", "http://api.test"));
    }
};

TEST_F(PlayUrlRuleTest, RewritesByLengthAndPrefix)
{
    const std::string proxyBefore = "http://proxy.test/hack/flv/download?url=";
    const std::string proxyAfter = "?ref=brumlet&format=HIGH&f=android&v=2.2.0";
    const std::string server = "http://api.test/NurriVideo";
    struct Case {
        std::string playUrl;
        std::optional<std::string> expected;
    };
    // Fewer than five characters, counted as characters and not bytes, give nothing. A start of
    // lower-case http is wrapped in the proxy download address. An http address longer than the
    // cloud prefix and starting with it is kept as it is. Anything else, upper-case HTTP included,
    // is appended to the API base plus /NurriVideo.
    const Case cases[] = {
        { "", std::nullopt },
        { "http", std::nullopt },
        { "abcd", std::nullopt },
        { "电影院", std::nullopt }, // 3 characters, 9 bytes
        { "abcde", server + "abcde" },
        { "httpx", proxyBefore + "httpx" + proxyAfter },
        { "电影院真好", server + "电影院真好" },
        // The bare prefix is 21 characters, not longer, so it is proxied like any http address.
        { "http://cloud.nv.local", proxyBefore + "http://cloud.nv.local" + proxyAfter },
        { "http://cloud.nv.local/v/1.m3u8", "http://cloud.nv.local/v/1.m3u8" },
        { "http://cloud.nv.local电", "http://cloud.nv.local电" },
        { "https://cloud.nv.local/v/1.m3u8", proxyBefore + "https://cloud.nv.local/v/1.m3u8" + proxyAfter },
        { "http://a.test/v.mp4?x=1&y=2", proxyBefore + "http://a.test/v.mp4?x=1&y=2" + proxyAfter },
        { "HTTP://A.TEST/V.MP4", server + "HTTP://A.TEST/V.MP4" },
        { "/video/1.mp4", server + "/video/1.mp4" },
        { "video/1.mp4", server + "video/1.mp4" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NSStringKSB::judgeNSStringUrl(c.playUrl), c.expected) << c.playUrl;
}

class DeviceIdentifierTest : public ApiTestHome { };

TEST_F(DeviceIdentifierTest, IsOneUpperCaseUuidKeptAcrossLaunches)
{
    std::mutex mutex;
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        // Eight concurrent first calls race to create the identifier; a single value in the set
        // shows they all got the same one.
        kit::DispatchQueue::global().async([&] {
            std::string identifier = NSStringKSB::DeviceIdentifier();
            std::lock_guard lock(mutex);
            seen.insert(identifier);
        });
    }
    kit::DispatchQueue::global().waitIdle();
    ASSERT_EQ(seen.size(), 1u);
    const std::string identifier = *seen.begin();
    // Upper-case hex in the 8-4-4-4-12 layout, with version digit 4 and a variant digit of 8, 9, A
    // or B.
    EXPECT_TRUE(
        std::regex_match(identifier, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << identifier;

    kit::UserDefaults::resetForTesting(); // the next launch reads the defaults file again
    // The identifier must come back from the stored defaults rather than be made anew.
    EXPECT_EQ(NSStringKSB::DeviceIdentifier(), identifier);
}

} // namespace

/*
 * Tests that an address saved while an earlier run's servers were in the settings is rewritten to
 * the servers now in the settings, matched by whole host, slot by slot. Each call to
 * takenAgainstSettings also notes the current hosts under "ServerHosts" in the user defaults, once
 * each, keeping only the latest. hostOf gives an address's host together with its port.
 */
#include "ApiTestHome.h"

#include "kit/base/Settings.h"
#include "kit/base/UserDefaults.h"
#include "src/api/ServerHosts.h"

#include <gtest/gtest.h>

namespace {

// The proxy wraps a whole play address between this path and query, so both the outer host and the
// inner one are checked.
const std::string proxyPath = "/hack/flv/download?url=";
const std::string proxyQuery = "?ref=brumlet&format=HIGH&f=android&v=2.2.0";

class ServerHostsTest : public ApiTestHome {
protected:
    // The local server's addresses on `port` in the settings, as its --configure-app writes them.
    static void serverOn(int port)
    {
        // The API, web and proxy addresses share one host, so they fill one noted host; the cloud
        // prefix takes the next port and is a second host.
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        kit::Settings& settings = kit::Settings::shared();
        ASSERT_TRUE(settings.set("apiBaseUrl", base));
        ASSERT_TRUE(settings.set("webBaseUrl", base + "/NurriVideo"));
        ASSERT_TRUE(settings.set("downloadProxyBaseUrl", base));
        ASSERT_TRUE(settings.set("cloudVideoPrefix", "http://127.0.0.1:" + std::to_string(port + 1)));
    }
};

TEST_F(ServerHostsTest, AnEarlierRunsServerAddressesGoToTheServersOfNow)
{
    // In the first run, the 8801 address is already on a current host and stays as it is; the call
    // notes 8800 and 8801.
    serverOn(8800);
    EXPECT_EQ(ServerHosts::takenAgainstSettings("http://127.0.0.1:8801/media/a.mp4"),
        "http://127.0.0.1:8801/media/a.mp4");
    // Now 8800 maps to 12345 and 8801 to 12346, since each keeps its slot.
    serverOn(12345);
    struct Case {
        std::string kept;
        std::string now;
    };
    const Case cases[] = {
        { "http://127.0.0.1:8801/media/a.mp4", "http://127.0.0.1:12346/media/a.mp4" },
        { "http://127.0.0.1:8800/NurriVideo/media/b.mp4", "http://127.0.0.1:12345/NurriVideo/media/b.mp4" },
        { "https://127.0.0.1:8800/media/c.mp4", "https://127.0.0.1:12345/media/c.mp4" },
        { "http://127.0.0.1:8800" + proxyPath + "http://127.0.0.1:8800/media/d.mp4" + proxyQuery,
            "http://127.0.0.1:12345" + proxyPath + "http://127.0.0.1:12345/media/d.mp4" + proxyQuery },
        // An outside site's play address in the proxy's stays the site's.
        { "http://127.0.0.1:8800" + proxyPath + "http://v.example/e.mp4?x=1&y=2" + proxyQuery,
            "http://127.0.0.1:12345" + proxyPath + "http://v.example/e.mp4?x=1&y=2" + proxyQuery },
        // The servers of now, outside sites and ports no server of the settings ever had.
        { "http://127.0.0.1:12346/media/a.mp4", "http://127.0.0.1:12346/media/a.mp4" },
        { "http://v.example/f.mp4", "http://v.example/f.mp4" },
        { "http://127.0.0.1:9/g.mp4", "http://127.0.0.1:9/g.mp4" },
        { "http://127.0.0.1:88010/h.mp4", "http://127.0.0.1:88010/h.mp4" },
        { "ftp://127.0.0.1:8800/i.mp4", "ftp://127.0.0.1:8800/i.mp4" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServerHosts::takenAgainstSettings(c.kept), c.now) << c.kept;

    // A third run: the first run's addresses still find their servers.
    serverOn(9000);
    // Hosts from every kept run still map, so 8801 goes to 9001 and 12345 goes to 9000.
    EXPECT_EQ(ServerHosts::takenAgainstSettings("http://127.0.0.1:8801/media/a.mp4"),
        "http://127.0.0.1:9001/media/a.mp4");
    EXPECT_EQ(ServerHosts::takenAgainstSettings("http://127.0.0.1:12345/NurriVideo/b.mp4"),
        "http://127.0.0.1:9000/NurriVideo/b.mp4");
}

TEST_F(ServerHostsTest, TheHostsAreNotedOnceEachAndTheLatestKept)
{
    serverOn(8800);
    ServerHosts::takenAgainstSettings("http://v.example/a.mp4");
    const kit::Value noted = kit::UserDefaults::standard().value("ServerHosts");
    ASSERT_TRUE(noted.isArray());
    EXPECT_EQ(noted.asArray()->size(), 2u) << "the API and the proxy share one host";
    // Fifty runs add two hosts each, but only the latest 32 are kept, so the first run's 8800
    // drops out.
    for (int port = 10000; port < 10100; port += 2) {
        serverOn(port);
        ServerHosts::takenAgainstSettings("http://v.example/a.mp4");
    }
    EXPECT_EQ(kit::UserDefaults::standard().value("ServerHosts").asArray()->size(), 32u);
    EXPECT_EQ(ServerHosts::takenAgainstSettings("http://127.0.0.1:8800/a.mp4"), "http://127.0.0.1:8800/a.mp4")
        << "forgotten";
    // 10096 was an API host of a run that is still kept, so it maps to the current API host,
    // 10098.
    EXPECT_EQ(ServerHosts::takenAgainstSettings("http://127.0.0.1:10096/a.mp4"), "http://127.0.0.1:10098/a.mp4");
}

TEST(ServerHostsOf, AnAddressesHostComesWithItsPort)
{
    EXPECT_EQ(ServerHosts::hostOf("http://127.0.0.1:8800/NurriVideo/a.mp4"), "127.0.0.1:8800");
    EXPECT_EQ(ServerHosts::hostOf("https://v.example?x=1"), "v.example");
    EXPECT_EQ(ServerHosts::hostOf("http://v.example"), "v.example");
    // An upper-case scheme gives no host, and neither does an address with no scheme.
    EXPECT_EQ(ServerHosts::hostOf("HTTP://v.example/a"), "");
    EXPECT_EQ(ServerHosts::hostOf("/media/a.mp4"), "");
}

} // namespace

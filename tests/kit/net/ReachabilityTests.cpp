/*
 * Tests route-table parsing and the reachability monitor. RouteTable's static parsers get text
 * laid out like the kernel's IPv4 and IPv6 route tables and like an interface's property and state
 * text. From that text they must name the default-route interface or classify an interface. The
 * monitor tests bind the main run loop to the test thread with a manual clock, so posted reports
 * arrive only on runPending() and timed polls only on advance(). Status comes from a run-time
 * override first, then an environment variable, then the route table, and the variable is cleared
 * on both ends of each test.
 */
#include "kit/base/RunLoop.h"
#include "kit/net/ReachabilityMonitor.h"
#include "kit/net/RouteTable.h"
#include "tests/support/FreshProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kit {
namespace {

// Column header of the IPv4 table; each case appends its rows under it, so the parser sees a
// header line first, as in the real table.
const std::string ipv4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(RouteTable, FindsTheIpv4DefaultRoute)
{
    // name labels a failing case; interface is nullopt where no usable default route should be
    // found.
    struct Case {
        std::string name;
        std::string rows;
        std::optional<std::string> interface;
    };
    // The case names say what each row models. In "lowest metric wins" the metric-600 row comes
    // before the metric-100 row, so taking the first default row would give wlan0 and fail. The
    // malformed rows include a truncated row, a blank line and fields that are not hex; none of
    // them may count as a route.
    const std::vector<Case> cases {
        { "wired default", "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", "eth0" },
        { "lowest metric wins",
            "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
            "wwan0\t00000000\t0100000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
            "wwan0" },
        { "only a subnet route", "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", std::nullopt },
        { "default route not up", "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", std::nullopt },
        { "reject route", "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n", std::nullopt },
        { "malformed rows", "eth0\t00000000\n\n garbage \t zz\t00000000\t0003\t0\t0\tx\t00000000\n", std::nullopt },
        { "empty table", "", std::nullopt },
    };
    for (auto& testCase : cases)
        EXPECT_EQ(RouteTable::ipv4DefaultInterface(ipv4Header + testCase.rows), testCase.interface) << testCase.name;
}

TEST(RouteTable, FindsTheIpv6DefaultRouteSkippingLoopbackAndReject)
{
    // Each row has an all-zero destination with prefix length 00, a default route; only the flags
    // and the interface vary.
    const std::string zeros(32, '0');
    auto row = [&](std::string flags, std::string interface) {
        return zeros + " 00 " + zeros + " 00 fe800000000000000000000000000001 00000400 00000001 00000000 " + flags
            + "     " + interface + "\n";
    };
    // A loopback row listed first must be passed over for the next row. The two checks after it
    // show that loopback alone, and a row whose flags mark it as a reject route, each give no
    // interface.
    EXPECT_EQ(RouteTable::ipv6DefaultInterface(row("00200200", "lo") + row("00000003", "wlp2s0")), "wlp2s0");
    EXPECT_EQ(RouteTable::ipv6DefaultInterface(row("00200200", "lo")), std::nullopt);
    EXPECT_EQ(RouteTable::ipv6DefaultInterface(row("00000201", "eth0")), std::nullopt);
}

TEST(RouteTable, ClassifiesInterfaces)
{
    // A name prefix alone can mark a cellular interface. usb0 is cellular only through its DEVTYPE
    // line, and wlan0's properties say otherwise.
    EXPECT_TRUE(RouteTable::isCellular("wwan0", ""));
    EXPECT_TRUE(RouteTable::isCellular("wwp0s20f0u2i12", ""));
    EXPECT_TRUE(RouteTable::isCellular("usb0", "DEVTYPE=wwan\nINTERFACE=usb0\n"));
    EXPECT_FALSE(RouteTable::isCellular("wlan0", "DEVTYPE=wlan\n"));
    EXPECT_FALSE(RouteTable::isCellular("eth0", ""));

    // "unknown" counts as up; down, dormant and empty text do not.
    EXPECT_TRUE(RouteTable::isUp("up\n"));
    EXPECT_TRUE(RouteTable::isUp("unknown\n"));
    EXPECT_FALSE(RouteTable::isUp("down\n"));
    EXPECT_FALSE(RouteTable::isUp("dormant\n"));
    EXPECT_FALSE(RouteTable::isUp(""));
}

// Each test starts from a fresh process state. The manual clock means delivery and polling happen
// only when the test drives the loop.
class ReachabilityMonitorTest : public testing::FreshProcess {
protected:
    void SetUp() override
    {
        FreshProcess::SetUp();
        RunLoop::main().bindToCurrentThread();
        RunLoop::main().useManualClock(true);
        ::unsetenv("NURRIVIDEO_NETWORK");
    }
    void TearDown() override
    {
        ::unsetenv("NURRIVIDEO_NETWORK");
        FreshProcess::TearDown();
    }

    // The probe host uses the reserved .invalid name, so it names no real host; every report is
    // appended to m_reports.
    std::shared_ptr<ReachabilityMonitor> startedMonitor()
    {
        auto monitor = ReachabilityMonitor::create("probe.invalid");
        monitor->onChange = [this](NetworkStatus status) {
            m_reports.push_back(status);
            // Stays true only while every report so far arrived on the main thread.
            m_onMainThread = m_onMainThread && RunLoop::main().isMainThread();
        };
        monitor->start();
        return monitor;
    }

    std::vector<NetworkStatus> m_reports;
    bool m_onMainThread { true };
};

// Override text matches regardless of case ("CELLULAR" gives Cellular); an unknown word is no
// override, so status falls through to the route table.
TEST_F(ReachabilityMonitorTest, EnvironmentOverridesTheRouteTable)
{
    for (auto [text, status] : { std::pair { "none", NetworkStatus::None }, { "CELLULAR", NetworkStatus::Cellular },
             { "wifi", NetworkStatus::WiFi } }) {
        ::setenv("NURRIVIDEO_NETWORK", text, 1);
        EXPECT_EQ(ReachabilityMonitor::currentStatus(), status) << text;
    }
    ::setenv("NURRIVIDEO_NETWORK", "satellite", 1);
    EXPECT_EQ(ReachabilityMonitor::overriddenStatus(), std::nullopt);
    EXPECT_EQ(ReachabilityMonitor::currentStatus(), RouteTable::systemStatus());
}

TEST_F(ReachabilityMonitorTest, RunTimeOverrideWinsOverTheEnvironment)
{
    ::setenv("NURRIVIDEO_NETWORK", "none", 1);
    // A run-time override wins over the environment; clearing it with nullopt brings back the
    // environment's "none".
    ReachabilityMonitor::setOverride(NetworkStatus::Cellular);
    EXPECT_EQ(ReachabilityMonitor::currentStatus(), NetworkStatus::Cellular);
    ReachabilityMonitor::setOverride(std::nullopt);
    EXPECT_EQ(ReachabilityMonitor::currentStatus(), NetworkStatus::None);
}

TEST_F(ReachabilityMonitorTest, ReportsFirstStatusThenEachChange)
{
    ReachabilityMonitor::setOverride(NetworkStatus::WiFi);
    auto monitor = startedMonitor();
    // start() only posts the first status: nothing is reported until the loop runs.
    EXPECT_TRUE(m_reports.empty());
    RunLoop::main().runPending();
    EXPECT_EQ(m_reports, (std::vector { NetworkStatus::WiFi }));

    // A repeated WiFi adds nothing, and the None-then-Cellular burst is expected to surface only
    // as the final Cellular.
    ReachabilityMonitor::setOverride(NetworkStatus::WiFi);
    ReachabilityMonitor::setOverride(NetworkStatus::None);
    ReachabilityMonitor::setOverride(NetworkStatus::Cellular);
    RunLoop::main().runPending();
    RunLoop::main().advance(10);
    EXPECT_EQ(m_reports, (std::vector { NetworkStatus::WiFi, NetworkStatus::Cellular }));
    EXPECT_TRUE(m_onMainThread);
}

TEST_F(ReachabilityMonitorTest, PollingNoticesAChangeOfTheEnvironment)
{
    ::setenv("NURRIVIDEO_NETWORK", "wifi", 1);
    auto monitor = startedMonitor();
    RunLoop::main().runPending();
    ::setenv("NURRIVIDEO_NETWORK", "none", 1);
    // The environment change shows after the second advance(1), not the first, so the poll
    // interval is longer than one clock unit and at most two.
    RunLoop::main().advance(1);
    EXPECT_EQ(m_reports, (std::vector { NetworkStatus::WiFi }));
    RunLoop::main().advance(1);
    EXPECT_EQ(m_reports, (std::vector { NetworkStatus::WiFi, NetworkStatus::None }));
}

TEST_F(ReachabilityMonitorTest, StoppedOrGoneMonitorsReportNothing)
{
    ReachabilityMonitor::setOverride(NetworkStatus::WiFi);
    auto stopped = startedMonitor();
    auto gone = startedMonitor();
    // Both monitors are stopped or dropped before the loop runs, so even the first status that
    // start() posted must never reach onChange.
    stopped->stop();
    gone.reset();
    ReachabilityMonitor::setOverride(NetworkStatus::None);
    RunLoop::main().advance(10);
    EXPECT_TRUE(m_reports.empty());
}

} // namespace
} // namespace kit

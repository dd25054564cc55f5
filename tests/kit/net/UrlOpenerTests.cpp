/*
 * Tests which addresses UrlOpener hands to the desktop opener and how it reports the outcome.
 * SetUp swaps in a fake launcher that records each argument list and returns m_launchSucceeds. It
 * also records the onWillOpen and onCouldNotOpen callbacks, so most tests never start a process.
 * Only http and https addresses with a host reach the launcher; anything else is reported as not
 * opened without a launch. The last test clears the fake and runs a scripted xdg-open placed first
 * on PATH.
 */
#include "kit/net/UrlOpener.h"

#include "kit/base/FileStore.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace kit {
namespace {

class UrlOpenerTest : public testing::FreshProcess {
protected:
    void SetUp() override
    {
        FreshProcess::SetUp();
        UrlOpener::setLauncher([this](const std::vector<std::string>& arguments) {
            m_launched.push_back(arguments);
            return m_launchSucceeds;
        });
        // m_resigned collects the addresses reported as handed over, which is the point at which
        // the app counts as left.
        UrlOpener::onWillOpen = [this](const std::string& url) { m_resigned.push_back(url); };
        UrlOpener::onCouldNotOpen = [this](const std::string& url, UrlOpener::Failure why) {
            m_failed.emplace_back(url, why);
        };
    }
    std::vector<std::vector<std::string>> m_launched;
    std::vector<std::string> m_resigned;
    std::vector<std::pair<std::string, UrlOpener::Failure>> m_failed;
    // Set to false to make the fake launcher report a failed start.
    bool m_launchSucceeds { true };
};

using Failures = std::vector<std::pair<std::string, UrlOpener::Failure>>;

TEST_F(UrlOpenerTest, OpensWebAddressesAsOneArgument)
{
    // The whole address, shell characters included, must reach xdg-open untouched as a single
    // argument after the program name.
    EXPECT_TRUE(UrlOpener::open("https://example.invalid/rate?id=1&x=$(reboot)"));
    EXPECT_EQ(m_launched,
        (std::vector<std::vector<std::string>> { { "xdg-open", "https://example.invalid/rate?id=1&x=$(reboot)" } }));
    EXPECT_EQ(m_resigned, (std::vector<std::string> { "https://example.invalid/rate?id=1&x=$(reboot)" }));
}

TEST_F(UrlOpenerTest, OtherSchemesAndMalformedAddressesCannotBeOpened)
{
    for (auto url : { "file:///etc/passwd", "javascript:alert(1)", "mailto:a@example.invalid", "ftp://example.invalid/",
             "itms-apps://example.invalid/app", "not a url", "", "http://" }) {
        EXPECT_FALSE(UrlOpener::canOpen(url)) << url;
        EXPECT_FALSE(UrlOpener::open(url)) << url;
    }
    EXPECT_TRUE(m_launched.empty());
    EXPECT_TRUE(m_resigned.empty());
    // Each of the eight rejected addresses gives one onCouldNotOpen call, and the file address is
    // reported as NotAWebAddress.
    EXPECT_EQ(m_failed.size(), 8u) << "each is told as not opened";
    EXPECT_EQ(m_failed.front(), Failures::value_type("file:///etc/passwd", UrlOpener::Failure::NotAWebAddress));
}

TEST_F(UrlOpenerTest, AnArgumentStartingWithADashNeverBecomesAnOption)
{
    for (auto url : { "--help", "-http://example.invalid/", "--manual" })
        EXPECT_FALSE(UrlOpener::open(url)) << url;
    EXPECT_TRUE(UrlOpener::open("http://-x.invalid/"));
    for (auto& arguments : m_launched) {
        ASSERT_EQ(arguments.size(), 2u);
        // Whatever was launched, the address argument never starts with '-'.
        EXPECT_NE(arguments[1].front(), '-');
    }
}

TEST_F(UrlOpenerTest, FailedLaunchDoesNotResign)
{
    // A launch that fails must not count as opened: onWillOpen stays silent and the failure is
    // NoBrowser.
    m_launchSucceeds = false;
    EXPECT_FALSE(UrlOpener::open("https://example.invalid/"));
    EXPECT_TRUE(m_resigned.empty());
    EXPECT_EQ(m_failed, (Failures { { "https://example.invalid/", UrlOpener::Failure::NoBrowser } }));
}

// The real launch, with an xdg-open that finds no browser as on a desktop without one (it ends in
// failure after printing the browsers it tried) and one that hands the address over. Nothing it
// prints reaches the app's terminal; while it runs, nothing has left the app, and how it ended is
// told on the main thread: a failure never as an address that opened.
TEST_F(UrlOpenerTest, XdgOpenIsSeenThroughBeforeTheAddressCountsAsOpened)
{
    // An empty launcher puts the real process launch back in place.
    UrlOpener::setLauncher({});
    const auto bin = home() / "bin";
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    for (int exitStatus : { 3, 0 }) {
        SCOPED_TRACE(exitStatus);
        m_resigned.clear();
        m_failed.clear();
        // The script records where its stdout and stderr point, prints an error like an opener
        // that found no browser, and exits with the case's status: 3 first, then 0.
        ASSERT_TRUE(FileStore::writeAtomically(bin / "xdg-open",
            "#!/bin/sh\n"
            "printed=\"$(readlink /proc/$$/fd/1 /proc/$$/fd/2)\"\n"
            "echo \"$printed\" >\"$(dirname \"$0\")/printed-to\"\n"
            "echo \"xdg-open: no method available for opening '$1'\" >&2\n"
            "exit "
                + std::to_string(exitStatus) + "\n"));
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);

        // true here means only that the process started; the outcome arrives later through the
        // main loop.
        EXPECT_TRUE(UrlOpener::open("https://example.invalid/rate")) << "xdg-open started";
        EXPECT_TRUE(m_resigned.empty()) << "nothing left before xdg-open ended";
        ASSERT_TRUE(awaiting::mainLoopUntil([this] { return !m_failed.empty() || !m_resigned.empty(); }));

        if (exitStatus == 0) {
            EXPECT_EQ(m_resigned, (std::vector<std::string> { "https://example.invalid/rate" }));
            EXPECT_TRUE(m_failed.empty());
        } else {
            EXPECT_TRUE(m_resigned.empty());
            EXPECT_EQ(m_failed, (Failures { { "https://example.invalid/rate", UrlOpener::Failure::NoBrowser } }));
        }
        // Both of the script's output streams pointed at /dev/null, so nothing it printed reached
        // the app's terminal.
        EXPECT_EQ(FileStore::read(bin / "printed-to").bytes, "/dev/null\n/dev/null\n");
    }
    ::setenv("PATH", path.c_str(), 1);
}

} // namespace
} // namespace kit

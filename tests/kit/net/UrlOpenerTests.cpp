#include "kit/net/UrlOpener.h"
#include "tests/support/FreshProcess.h"

#include <gtest/gtest.h>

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
        UrlOpener::onWillOpen = [this](const std::string& url) { m_resigned.push_back(url); };
    }
    std::vector<std::vector<std::string>> m_launched;
    std::vector<std::string> m_resigned;
    bool m_launchSucceeds { true };
};

TEST_F(UrlOpenerTest, OpensWebAddressesAsOneArgument)
{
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
}

TEST_F(UrlOpenerTest, AnArgumentStartingWithADashNeverBecomesAnOption)
{
    for (auto url : { "--help", "-http://example.invalid/", "--manual" })
        EXPECT_FALSE(UrlOpener::open(url)) << url;
    EXPECT_TRUE(UrlOpener::open("http://-x.invalid/"));
    for (auto& arguments : m_launched) {
        ASSERT_EQ(arguments.size(), 2u);
        EXPECT_NE(arguments[1].front(), '-');
    }
}

TEST_F(UrlOpenerTest, FailedLaunchDoesNotResign)
{
    m_launchSucceeds = false;
    EXPECT_FALSE(UrlOpener::open("https://example.invalid/"));
    EXPECT_TRUE(m_resigned.empty());
}

} // namespace
} // namespace kit

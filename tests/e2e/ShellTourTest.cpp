#include "ChildProcess.h"
#include "kit/base/FileStore.h"
#include "kit/base/Json.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

bool isPng(const std::filesystem::path& path)
{
    auto read = kit::FileStore::read(path);
    return read.bytes.size() > 8 && read.bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

class ShellTour : public kit::testing::TempHome { };

// The app, headless on the manual clock, against the devserver on a free port: the tour goes from
// the home tab through the drawer to the category tab and snapshots each.
TEST_F(ShellTour, TheAppLaunchesIntoTheShellAgainstTheDevServer)
{
    ::setenv("NURRIVIDEO_NETWORK", "wifi", 1);
    Child server({ NV_DEVSERVER_EXECUTABLE, "--port", "0", "--quiet", "--configure-app", "--media", home().string() });
    ASSERT_TRUE(server.started());
    std::smatch port;
    std::string listening = server.readLine();
    ASSERT_TRUE(std::regex_match(listening, port, std::regex(R"(listening on 127\.0\.0\.1:(\d+)\n)"))) << listening;
    auto settings = kit::Json::parse(kit::FileStore::read(home() / "config" / "settings.json").bytes);
    ASSERT_TRUE(settings);
    EXPECT_EQ((*settings)["apiBaseUrl"].stringValue(), "http://127.0.0.1:" + port[1].str());

    auto snapshots = home() / "tour";
    std::filesystem::create_directories(snapshots);
    Child app({ NV_APP_EXECUTABLE, "--headless", "--manual-clock", "--script", NV_TOUR_SCRIPT }, snapshots);
    ASSERT_TRUE(app.started());
    std::string dump = app.readAll();
    EXPECT_EQ(app.wait(), 0) << dump;
    for (const char* name : { "01-home.png", "02-drawer.png", "03-category.png" })
        EXPECT_TRUE(isPng(snapshots / name)) << name;
    EXPECT_NE(dump.find("tabbutton"), std::string::npos) << dump;
    EXPECT_NE(dump.find("TabBarView"), std::string::npos) << dump;
    ::unsetenv("NURRIVIDEO_NETWORK");
}

} // namespace

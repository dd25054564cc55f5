#include "ChildProcess.h"
#include "kit/base/FileStore.h"
#include "kit/base/Json.h"
#include "tests/support/SampleMedia.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <unistd.h>

namespace {

bool isPng(const std::filesystem::path& path)
{
    auto read = kit::FileStore::read(path);
    return read.bytes.size() > 8 && read.bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

class ShellTour : public kit::testing::TempHome { };

// The app, headless on the manual clock, against the devserver on a free port, from a first
// launch: the tour agrees to the disclaimer, sees the home page's sections, goes through the
// drawer's messages and settings to the category tab, and back home taps a section's tile, whose
// episode plays (the tour waits for the play button to show that playback was prepared).
TEST_F(ShellTour, TheAppLaunchesAndPlaysAnEpisodeFromTheHomePage)
{
    ASSERT_TRUE(kit::testing::makeSampleMedia(NV_E2E_MEDIA_DIR));
    ::setenv("NURRIVIDEO_NETWORK", "wifi", 1);
    Child server({ NV_DEVSERVER_EXECUTABLE, "--port", "0", "--quiet", "--configure-app", "--media", NV_E2E_MEDIA_DIR });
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
    for (const char* name : { "00-disclaimer.png", "01-home.png", "02-drawer.png", "03-messages.png", "04-settings.png",
             "05-category.png", "06-play.png" })
        EXPECT_TRUE(isPng(snapshots / name)) << name;
    EXPECT_NE(dump.find("KSBplayVideoView"), std::string::npos) << dump;
    EXPECT_NE(dump.find("全屏播放-暂停"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("关闭"), std::string::npos) << "no ad page covers the playing episode\n" << dump;
    auto defaults = kit::FileStore::read(home() / "config" / "defaults.plist").bytes;
    EXPECT_NE(defaults.find("isDisclaimer"), std::string::npos) << "the agreement is kept";
    ::unsetenv("NURRIVIDEO_NETWORK");
}

} // namespace

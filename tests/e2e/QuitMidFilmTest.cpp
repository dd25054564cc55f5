// The app as a real process, ended while an episode plays, in each way a person or the system ends
// it: the episode's history record is in the file afterwards, at the position the player reached.
#include "ChildProcess.h"
#include "kit/base/FileStore.h"
#include "kit/base/PropertyList.h"
#include "tests/support/Awaiting.h"
#include "tests/support/SampleMedia.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Ending {
    const char* name;
    // The script's last lines, after the episode plays.
    const char* scriptEnd;
    // The signal the test sends once the episode plays; 0 for none.
    int signal;
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

class QuitMidFilm : public kit::testing::TempHome, public ::testing::WithParamInterface<Ending> {
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        ASSERT_TRUE(kit::testing::makeSampleMedia(NV_E2E_MEDIA_DIR));
        ::setenv("NURRIVIDEO_NETWORK", "wifi", 1);
    }
    void TearDown() override
    {
        ::unsetenv("NURRIVIDEO_NETWORK");
        TempHome::TearDown();
    }

    fs::path errorsFile() const { return home() / "errors.txt"; }
    kit::Value history() const
    {
        auto list = kit::PropertyList::read(kit::FileStore::read(home() / "caches" / "historyMovie.plist").bytes);
        return list ? *list : kit::Value();
    }
};

// From a first launch on the manual clock: the disclaimer agreed, a home page tile's episode plays
// (its pause button shows), the tree is dumped to a file that tells the test so, and the app ends.
TEST_P(QuitMidFilm, TheEpisodePlayingAsTheAppEndsIsInTheHistory)
{
    Child server({ NV_DEVSERVER_EXECUTABLE, "--port", "0", "--quiet", "--configure-app", "--media", NV_E2E_MEDIA_DIR });
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(std::regex_match(server.readLine(), std::regex(R"(listening on 127\.0\.0\.1:\d+\n)")));
    const fs::path script = home() / "quit.script";
    const fs::path playing = home() / "playing.txt";
    ASSERT_TRUE(kit::FileStore::writeAtomically(script,
        "wait title=同意 15\ntap title=同意\nadvance 0.5\nwait text=热播剧集 15\nadvance 1\ntap text=青石巷\n"
        "advance 1\nwait image=全屏播放-暂停 30\ndump "
            + playing.string() + "\n" + GetParam().scriptEnd));

    Child app({ NV_APP_EXECUTABLE, "--headless", "--manual-clock", "--script", script.string() }, {}, errorsFile());
    ASSERT_TRUE(app.started());
    if (GetParam().signal) {
        ASSERT_TRUE(awaiting::pollUntil([&] { return fs::exists(playing); }));
        EXPECT_EQ(app.end(GetParam().signal), 0) << kit::FileStore::read(errorsFile()).bytes;
    } else {
        EXPECT_EQ(app.wait(), 0) << kit::FileStore::read(errorsFile()).bytes;
    }

    ASSERT_TRUE(fs::exists(playing)) << "the episode played";
    const kit::Value records = history();
    ASSERT_EQ(records.count(), 1u);
    EXPECT_EQ(records[0]["movieId"].stringValue(), "1004");
    EXPECT_EQ(records[0]["whichNum"].stringValue(), "1");
    EXPECT_GE(records[0]["CurrentTime"].integerValue(), 0);
    EXPECT_LE(records[0]["CurrentTime"].integerValue(), records[0]["TotalTime"].integerValue());
    EXPECT_GT(records[0]["TotalTime"].integerValue(), 0) << "the position of a prepared episode";
}

INSTANTIATE_TEST_SUITE_P(EveryWayTheAppEnds, QuitMidFilm,
    ::testing::Values(Ending { "ScriptEnd", "", 0 }, Ending { "QuitKey", "key quit\n", 0 },
        Ending { "Sigterm", "wait text=never-shown 600\n", SIGTERM },
        Ending { "Sigint", "wait text=never-shown 600\n", SIGINT }),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

} // namespace

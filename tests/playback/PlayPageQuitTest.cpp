// The app ended while a film plays: the end goes through the resign and the background first, so
// the play page keeps its position and its history record reaches the file before the records stop
// taking changes, and the next visit resumes there.

#include "PlayPageTest.h"

#include "kit/media/MediaPlayer.h"
#include "kit/ui/Application.h"
#include "src/app/AppDelegate.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/store/RecordStore.h"

#include <functional>

namespace {

// The application's delegate with only the part of the launch the end depends on: the record
// stores take changes. The play page registers in its slot as it does in the shell; the fixture's
// window stands in for the shell's.
class StoresOnlyShell : public AppDelegate {
public:
    bool didFinishLaunching(kit::Application&, const kit::LaunchOptions&) override
    {
        for (RecordStore* store : RecordStore::all())
            store->start();
        return true;
    }
};

struct Ending {
    const char* name;
    std::function<void()> end;
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

class PlayPageQuitTest : public PlayPageTest, public ::testing::WithParamInterface<Ending> {
protected:
    void SetUp() override
    {
        PlayPageTest::SetUp();
        kit::Application::shared().setDelegate(std::make_shared<StoresOnlyShell>());
        kit::Application::shared().launch();
    }
    void TearDown() override
    {
        // The end stopped the stores; the cases after this one in the process write again.
        for (RecordStore* store : RecordStore::all())
            store->start();
        kit::Application::shared().reset();
        PlayPageTest::TearDown();
    }

    kit::MediaPlayer& player() const { return *page->playView()->myMedia(); }
};

// "雪山来信" plays the 10-second clip: 4 s in is far enough from its end to resume there.
TEST_P(PlayPageQuitTest, TheFilmPlayingAsTheAppEndsResumesWhereItWas)
{
    open("1001");
    ASSERT_TRUE(waitForPrepared());
    player().seekTo(4000);
    ASSERT_TRUE(waitFor([this] { return player().isPlaying() && player().currentPosition() >= 4000; }));

    GetParam().end();
    const std::int64_t reached = page->currentTimeNumber();

    EXPECT_TRUE(kit::Application::shared().isTerminated());
    EXPECT_FALSE(player().isPlaying());
    EXPECT_GE(reached, 4000);
    const kit::Array records = historyRecords();
    ASSERT_EQ(records.size(), 1u) << "written before the stores stopped";
    EXPECT_EQ(records[0]["movieId"].stringValue(), "1001");
    EXPECT_EQ(records[0]["CurrentTime"].integerValue(), reached);
    EXPECT_TRUE(records[0]["Picture"].isData());

    // The next launch's visit starts where the film was left.
    navigation->popToRootViewController(false);
    open("1001");
    ASSERT_TRUE(waitForPrepared());
    EXPECT_GE(player().currentPosition(), reached - 100);
    EXPECT_LT(player().currentPosition(), reached + 2000);
}

// The window closed, SIGTERM, SIGINT and a script's end call the application's terminate (the kit's
// tests hold each of them to it); Ctrl+Q, F10 and a script's quit key are the quit key.
INSTANTIATE_TEST_SUITE_P(EveryWayTheAppEnds, PlayPageQuitTest,
    ::testing::Values(Ending { "terminate", [] { kit::Application::shared().terminate(); } },
        Ending { "quit key", [] { kit::Application::shared().handleKey(kit::Key::Quit); } }),
    [](const ::testing::TestParamInfo<Ending>& info) { return info.index == 0 ? "Terminate" : "QuitKey"; });

} // namespace

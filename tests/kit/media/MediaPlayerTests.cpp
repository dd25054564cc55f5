#include "CornerPicture.h"
#include "MediaFiles.h"
#include "PlayerTestSupport.h"
#include "TestHttpServer.h"

#include "kit/base/RunLoop.h"
#include "tests/support/Awaiting.h"
#include "tests/support/MediaKeyFrames.h"
#include "tests/support/ProcessState.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

using kit::MediaPlayer;
using kit::RunLoop;

namespace {

// Playback runs on real time: waits end on their condition, the watchdog only takes a hang for one,
// and nothing asserts on speed.
constexpr double kLimit = awaiting::kWatchdog;

// Tells when a thread other than the test's has posted work to the main loop, without running the
// loop (the run loop's wake handler is called from the posting thread).
class OffThreadPosts {
public:
    OffThreadPosts()
    {
        RunLoop::main().setWakeHandler([state = m_state, testThread = std::this_thread::get_id()] {
            if (std::this_thread::get_id() == testThread)
                return;
            std::lock_guard lock(state->mutex);
            state->posted = true;
            state->changed.notify_all();
        });
    }
    ~OffThreadPosts() { RunLoop::main().setWakeHandler(nullptr); }

    bool waitForFirst(double limit)
    {
        std::unique_lock lock(m_state->mutex);
        return m_state->changed.wait_for(lock, std::chrono::duration<double>(limit), [&] { return m_state->posted; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool posted { false };
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// The byte at which an MP4 file's media data begins (after its header).
std::size_t mediaDataStart(const std::string& name)
{
    std::ifstream file(MediaFiles::path(name), std::ios::binary);
    std::string bytes { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    auto box = bytes.find("mdat");
    return box == std::string::npos ? 0 : box + 4;
}

// The program's home folder, with the media inside it, is the media environment's (main.cpp).
class MediaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::testing::resetProcessState();
        player = MediaPlayer::make();
        player->setNetworkTimeout(1.5);
        player->setUp(surface, delegate);
    }

    void TearDown() override
    {
        player.reset();
        kit::testing::resetProcessState();
    }

    bool waitFor(const std::function<bool()>& condition, double limit = kLimit)
    {
        return RunLoop::main().runUntil(condition, limit);
    }
    bool waitForEvent(const std::string& name, const std::shared_ptr<RecordingDelegate>& owner)
    {
        return waitFor([&] { return owner->has(name); });
    }
    bool waitForEvent(const std::string& name) { return waitForEvent(name, delegate); }
    // Every event the player has posted so far has been delivered: a mark posted now runs after
    // them. Events of a session posted later are that session's to filter.
    bool delivered()
    {
        auto ran = std::make_shared<bool>(false);
        RunLoop::main().post([ran] { *ran = true; });
        return waitFor([ran] { return *ran; });
    }
    // The player's clock is the real one: what a pause holds against is real time passing, so the
    // loop runs through some (this waits for nothing the player does).
    void whileRealTimePasses(double seconds)
    {
        RunLoop::main().runUntil([] { return false; }, seconds);
    }
    void prepareClip()
    {
        ASSERT_TRUE(player->setDataSource(MediaFiles::path("clip.mp4").string()));
        player->prepareAsync();
        ASSERT_TRUE(waitForEvent("prepared"));
    }
    // A seek after a connection cut 1,000 bytes before the clip's last key frame: back, just past
    // the first key frame (a new connection), or ahead, to the last key frame (inside what the byte
    // reader would read on to). None when the clip has too few key frames.
    struct SeekPastACut {
        const char* what;
        std::int64_t seekTo;
        std::int64_t cutAt;
    };
    static std::vector<SeekPastACut> seeksPastACut()
    {
        auto keyFrames = kit::testing::videoKeyFrames(MediaFiles::path("clip.mp4"));
        if (keyFrames.size() < 3)
            return {};
        const kit::testing::KeyFrame& last = keyFrames.back();
        return { { "back", keyFrames[0].milliseconds + 500, last.byte - 1000 },
            { "ahead", last.milliseconds, last.byte - 1000 } };
    }
    // `path` of `server`, prepared for a new owner, until the reader has given up on its cut
    // connection (its input has ended).
    void prepareUntilTheInputEnds(const TestHttpServer& server, const std::string& path,
        const std::shared_ptr<RecordingDelegate>& owner)
    {
        player->setUp(surface, owner);
        ASSERT_TRUE(player->setDataSource(server.url(path)));
        player->prepareAsync();
        ASSERT_TRUE(waitForEvent("prepared", owner));
        ASSERT_TRUE(awaiting::pollUntil([&] { return player->bufferProgress() == 100; }));
    }

    std::shared_ptr<FakeSurface> surface = std::make_shared<FakeSurface>(160, 160);
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<MediaPlayer> player;
};

// The application volume a case set is full again for the next case.
TEST_F(MediaPlayerTest, TheApplicationVolumeIsFullAgainAfterAReset)
{
    MediaPlayer::setGlobalGain(0.25);
    ASSERT_DOUBLE_EQ(MediaPlayer::globalGain(), 0.25);
    kit::testing::resetProcessState();
    EXPECT_DOUBLE_EQ(MediaPlayer::globalGain(), 1);
}

TEST_F(MediaPlayerTest, PreparesWithDurationAndWaitsForStart)
{
    EXPECT_FALSE(delegate->has("setup")) << "set-up preference comes after setUp returns";
    ASSERT_TRUE(player->setDataSource(MediaFiles::path("clip.mp4").string()));
    player->prepareAsync();
    EXPECT_FALSE(delegate->has("prepared")) << "prepared is never delivered from inside the call";
    EXPECT_EQ(player->duration(), 0);
    EXPECT_EQ(player->currentPosition(), 0);

    ASSERT_TRUE(waitForEvent("prepared"));
    EXPECT_NEAR(player->duration(), 3000, 50);
    EXPECT_EQ(delegate->count("setup"), 1);
    EXPECT_FALSE(player->isPlaying());
    // The first picture shows even while paused: the session has run as far as it goes unstarted.
    ASSERT_TRUE(waitFor([&] { return surface->frames > 0; }));
    EXPECT_EQ(player->currentPosition(), 0);
    EXPECT_EQ(delegate->events, (std::vector<std::string> { "setup", "prepared" }));
}

TEST_F(MediaPlayerTest, PauseHoldsThePosition)
{
    prepareClip();
    player->start();
    EXPECT_TRUE(player->isPlaying());
    ASSERT_TRUE(waitFor([&] { return player->currentPosition() > 300; }));
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    auto held = player->currentPosition();
    whileRealTimePasses(0.3);
    EXPECT_EQ(player->currentPosition(), held);

    player->start();
    ASSERT_TRUE(waitForEvent("complete"));
    EXPECT_EQ(player->currentPosition(), player->duration());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_GT(surface->frames, 0);
}

TEST_F(MediaPlayerTest, SeekBeforeStartReadsBackAndPlaysOnFromThere)
{
    prepareClip();
    ASSERT_TRUE(waitFor([&] { return surface->frames > 0; }));
    int shown = surface->frames;
    player->seekTo(1500);
    EXPECT_EQ(player->currentPosition(), 1500);
    // The seek is carried out once its picture shows.
    ASSERT_TRUE(waitFor([&] { return surface->frames > shown; }));
    EXPECT_EQ(player->currentPosition(), 1500) << "not started: the position stays at the target";

    player->start();
    ASSERT_TRUE(waitFor([&] { return player->currentPosition() > 1700; }));
    ASSERT_TRUE(waitForEvent("complete"));
    EXPECT_EQ(delegate->count("complete"), 1);
}

TEST_F(MediaPlayerTest, EveryPausedSeekShowsItsPicture)
{
    prepareClip();
    ASSERT_TRUE(waitFor([&] { return surface->frames > 0; }));
    for (int target : { 2500, 500, 1500, 200, 2800, 1000, 2000, 0 }) {
        SCOPED_TRACE(target);
        int shown = surface->frames;
        player->seekTo(target);
        EXPECT_TRUE(waitFor([&] { return surface->frames > shown; }));
    }
}

namespace {

// The frame number burnt into counter.mp4: eight bars across the picture, bit 0 on the left.
int frameNumber(const kit::VideoFrame& frame)
{
    int number = 0;
    for (int bit = 0; bit < 8; ++bit) {
        int x = (2 * bit + 1) * frame.width / 16;
        const std::uint8_t* pixel = frame.pixels.data() + static_cast<std::size_t>(frame.height / 2) * frame.stride
            + x * 4;
        if (pixel[1] > 128) // green, in either byte order
            number |= 1 << bit;
    }
    return number;
}

} // namespace

// counter.mp4 has a key frame every 2 s: a seek that only found the key frame would show frame 0
// or 50. An accurate seek shows the picture that covers the target, and the position reads it.
TEST_F(MediaPlayerTest, SeeksLandOnTheirTarget)
{
    ASSERT_TRUE(player->setDataSource(MediaFiles::path("counter.mp4").string()));
    player->prepareAsync();
    ASSERT_TRUE(waitForEvent("prepared"));
    ASSERT_TRUE(waitFor([&] { return surface->frames > 0; }));
    EXPECT_EQ(frameNumber(*surface->last), 0);
    for (int target : { 1720, 3160, 600, 2440, 1999, 80, 3950, 2000 }) {
        SCOPED_TRACE(target);
        int shown = surface->frames;
        player->seekTo(target);
        ASSERT_TRUE(waitFor([&] { return surface->frames > shown; }));
        EXPECT_EQ(frameNumber(*surface->last), target / 40);
        EXPECT_EQ(player->currentPosition(), target);
    }

    // Played on from a seek, no picture from before the target comes up.
    int shown = surface->frames;
    player->seekTo(3000);
    ASSERT_TRUE(waitFor([&] { return surface->frames > shown; }));
    player->start();
    int lowest = 100;
    ASSERT_TRUE(waitFor([&] {
        lowest = std::min(lowest, frameNumber(*surface->last));
        return player->currentPosition() > 3300;
    }));
    EXPECT_EQ(lowest, 75);
}

TEST_F(MediaPlayerTest, AKeyFrameSeekLandsOnTheKeyFrameAndSaysSo)
{
    ASSERT_TRUE(player->setDataSource(MediaFiles::path("counter.mp4").string()));
    player->prepareAsync();
    ASSERT_TRUE(waitForEvent("prepared"));
    ASSERT_TRUE(waitFor([&] { return surface->frames > 0; }));
    int shown = surface->frames;
    player->seekTo(2600, MediaPlayer::SeekMode::KeyFrame);
    EXPECT_EQ(player->currentPosition(), 2600) << "reads back at once";
    ASSERT_TRUE(waitFor([&] { return surface->frames > shown; }));
    EXPECT_EQ(frameNumber(*surface->last), 50);
    EXPECT_TRUE(waitFor([&] { return player->currentPosition() == 2000; }))
        << "once the key frame shows, the position is its time, not the target's";
}

TEST_F(MediaPlayerTest, SeekIsClampedAndTheEndCompletes)
{
    prepareClip();
    player->seekTo(-500);
    EXPECT_EQ(player->currentPosition(), 0);

    player->seekTo(60'000);
    EXPECT_EQ(player->currentPosition(), player->duration());
    EXPECT_FALSE(delegate->has("complete")) << "completion is delivered later, not from inside seekTo";
    ASSERT_TRUE(waitForEvent("complete"));
    player->start();
    EXPECT_FALSE(player->isPlaying()) << "start after completion does nothing";
    ASSERT_TRUE(delivered());
    EXPECT_EQ(delegate->count("complete"), 1);
}

TEST_F(MediaPlayerTest, StartIsHarmlessWithNothingPrepared)
{
    player->start();
    EXPECT_FALSE(player->isPlaying());
    player->seekTo(1000);
    EXPECT_EQ(player->currentPosition(), 0);

    prepareClip();
    player->reset();
    player->start();
    EXPECT_FALSE(player->isPlaying());

    player->tearDown(delegate.get());
    player->start();
    EXPECT_FALSE(player->isPlaying());
    ASSERT_TRUE(delivered());
    EXPECT_EQ(delegate->count("prepared"), 1);
}

TEST_F(MediaPlayerTest, SeekAndStartFromInsidePrepared)
{
    delegate->onPrepared = [](MediaPlayer& p) {
        p.seekTo(2000);
        p.start();
    };
    ASSERT_TRUE(player->setDataSource(MediaFiles::path("clip.mp4").string()));
    player->prepareAsync();
    ASSERT_TRUE(waitForEvent("complete"));
    EXPECT_EQ(delegate->events, (std::vector<std::string> { "setup", "prepared", "complete" }));
}

TEST_F(MediaPlayerTest, NoEventOfASessionArrivesAfterReset)
{
    OffThreadPosts posts;
    ASSERT_TRUE(player->setDataSource(MediaFiles::path("clip.mp4").string()));
    player->prepareAsync();
    // The session's first post is its prepared event: reset once it is posted, before the loop
    // delivers it.
    ASSERT_TRUE(posts.waitForFirst(kLimit));
    player->reset();
    ASSERT_TRUE(delivered());
    EXPECT_FALSE(delegate->has("prepared"));
    EXPECT_EQ(player->currentPosition(), 0);
    EXPECT_EQ(player->duration(), 0);
}

TEST_F(MediaPlayerTest, NewSourceResetsTheOldSession)
{
    prepareClip();
    player->start();
    ASSERT_TRUE(player->setDataSource(MediaFiles::path("part1.mp4").string()));
    EXPECT_FALSE(player->isPlaying());
    player->prepareAsync();
    ASSERT_TRUE(waitFor([&] { return delegate->count("prepared") == 2; }));
    EXPECT_NEAR(player->duration(), 2000, 50);
    ASSERT_TRUE(delivered());
    EXPECT_FALSE(delegate->has("complete")) << "the first source's session ended with the reset";
}

TEST_F(MediaPlayerTest, ResetInsideTheErrorEventThenASecondSourcePlays)
{
    TestHttpServer server;
    std::string second = MediaFiles::path("clip.mp4").string();
    delegate->onError = [&](MediaPlayer& p) {
        p.reset();
        p.setDataSource(second);
        p.prepareAsync();
    };
    ASSERT_TRUE(player->setDataSource(server.url("/missing.mp4")));
    player->prepareAsync();
    ASSERT_TRUE(waitForEvent("prepared"));
    EXPECT_EQ(delegate->events, (std::vector<std::string> { "setup", "error", "prepared" }));
}

TEST_F(MediaPlayerTest, DeadSourcesEndInAnErrorWithinTheBound)
{
    TestHttpServer server;
    for (const char* path : { "/missing.mp4", "/hang" }) {
        SCOPED_TRACE(path);
        auto owner = std::make_shared<RecordingDelegate>();
        player->setUp(surface, owner);
        ASSERT_TRUE(player->setDataSource(server.url(path)));
        player->prepareAsync();
        ASSERT_TRUE(waitFor([&] { return owner->has("error"); }));
        EXPECT_FALSE(owner->has("prepared"));
        EXPECT_EQ(owner->count("error"), 1);
    }
}

TEST_F(MediaPlayerTest, PlaysOverHttp)
{
    TestHttpServer server;
    ASSERT_TRUE(player->setDataSource(server.url("/media/clip.mp4")));
    player->prepareAsync();
    ASSERT_TRUE(waitForEvent("prepared"));
    EXPECT_NEAR(player->duration(), 3000, 50);
    player->seekTo(2000);
    player->start();
    ASSERT_TRUE(waitForEvent("complete"));
}

// A connection that drops is opened again from where it stopped; when it cannot be, what arrived
// plays out and the session ends in an error, never in a completion.
TEST_F(MediaPlayerTest, ADroppedConnectionIsResumedOrEndsInAnError)
{
    TestHttpServer server;
    struct Case {
        const char* path;
        const char* ending;
        const char* notEnding;
    };
    for (const Case& c :
        { Case { "/dropped-once/clip.mp4", "complete", "error" }, Case { "/cut/clip.mp4", "error", "complete" } }) {
        SCOPED_TRACE(c.path);
        auto owner = std::make_shared<RecordingDelegate>();
        player->setUp(surface, owner);
        ASSERT_TRUE(player->setDataSource(server.url(c.path)));
        player->prepareAsync();
        ASSERT_TRUE(waitFor([&] { return owner->has("prepared"); }));
        player->start();
        // What arrived before the drop (the first half of three seconds) plays out.
        ASSERT_TRUE(waitFor([&] { return player->currentPosition() > 1000 || owner->has(c.ending); }));
        EXPECT_GT(player->currentPosition(), 1000);
        ASSERT_TRUE(waitFor([&] { return owner->has(c.ending); }));
        ASSERT_TRUE(delivered());
        EXPECT_FALSE(owner->has(c.notEnding));
    }
}

// A connection cut mid-way is taken up again at the byte where it stopped, and the clip plays to
// its end. The page's answer to prepared (a seek to its resume point, here the start, then start)
// is held until the reader has read all it may, as on a main thread held up under load: a seek to
// where playback already stands must not throw that away and ask for the clip from its start.
TEST_F(MediaPlayerTest, ACutConnectionIsTakenUpWhereItStopped)
{
    TestHttpServer server;
    // The pages' time-out: a cut during opening is taken up again within it, even under load.
    player->setNetworkTimeout(MediaPlayer::kDefaultNetworkTimeout);
    const std::size_t size = std::filesystem::file_size(MediaFiles::path("clip.mp4"));
    for (std::size_t cut : { mediaDataStart("clip.mp4") + 2048, size * 55 / 100 }) {
        SCOPED_TRACE(cut);
        const std::string path = "/cut-at/" + std::to_string(cut) + "/resumed/clip.mp4";
        auto owner = std::make_shared<RecordingDelegate>();
        player->setUp(surface, owner);
        ASSERT_TRUE(player->setDataSource(server.url(path)));
        player->prepareAsync();
        ASSERT_TRUE(waitFor([&] { return owner->has("prepared") || owner->has("error"); }));
        ASSERT_TRUE(owner->has("prepared")) << owner->errorMessage;
        // The whole clip (past the cut) is read: the end of input reads as a full buffer.
        ASSERT_TRUE(awaiting::pollUntil([&] { return player->bufferProgress() == 100; }));
        player->seekTo(0);
        player->start();
        std::int64_t furthest = 0;
        ASSERT_TRUE(waitFor([&] {
            furthest = std::max(furthest, player->currentPosition());
            return owner->has("complete") || owner->has("error");
        }));
        EXPECT_EQ(server.requestStarts(path), (std::vector<std::size_t> { 0, cut }));
        EXPECT_FALSE(owner->has("error")) << owner->errorMessage;
        EXPECT_GE(furthest, player->duration() - 1000) << "the clip ended early";
    }
}

// When a cut connection cannot be taken up again (the server went away), a seek afterwards never
// turns the failure into the end of the clip, whether it goes back (a new connection, refused) or
// just past where the connection stopped (inside what the byte reader would read on to).
TEST_F(MediaPlayerTest, ASeekAfterALostConnectionEndsInAnError)
{
    const auto seeks = seeksPastACut();
    ASSERT_EQ(seeks.size(), 2u);
    player->setNetworkTimeout(MediaPlayer::kDefaultNetworkTimeout);
    for (const SeekPastACut& c : seeks) {
        SCOPED_TRACE(c.what);
        TestHttpServer server;
        const std::string path = "/cut-at/" + std::to_string(c.cutAt) + "/gone/clip.mp4";
        auto owner = std::make_shared<RecordingDelegate>();
        ASSERT_NO_FATAL_FAILURE(prepareUntilTheInputEnds(server, path, owner));
        player->seekTo(c.seekTo);
        player->start();
        ASSERT_TRUE(waitFor([&] { return owner->has("complete") || owner->has("error"); }));
        ASSERT_TRUE(delivered());
        EXPECT_TRUE(owner->has("error"));
        EXPECT_FALSE(owner->has("complete"));
    }
}

// A connection cut mid-way ends in the alert whatever the server answers the request for the rest
// with: an empty 200 (which FFmpeg's reconnect reads as a clean end) as a refusal; in full, the
// rest is read from the cut byte and the clip plays to its end.
TEST_F(MediaPlayerTest, ACutStreamEndsInAnErrorWhateverTheServerAnswers)
{
    struct Case {
        const char* answer;
        int cutPercent;
        const char* ending;
    };
    const Case cases[] = {
        { "empty", 10, "error" },
        { "empty", 50, "error" },
        { "empty", 83, "error" },
        { "gone", 50, "error" },
        { "resumed", 83, "complete" },
    };
    player->setNetworkTimeout(MediaPlayer::kDefaultNetworkTimeout);
    const std::size_t size = std::filesystem::file_size(MediaFiles::path("clip.mp4"));
    TestHttpServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.answer << " at " << c.cutPercent << " %");
        const std::size_t cut = size * c.cutPercent / 100;
        const std::string path = "/cut-at/" + std::to_string(cut) + "/" + c.answer + "/clip.mp4";
        auto owner = std::make_shared<RecordingDelegate>();
        player->setUp(surface, owner);
        ASSERT_TRUE(player->setDataSource(server.url(path)));
        player->prepareAsync();
        ASSERT_TRUE(waitFor([&] { return owner->has("prepared"); }));
        player->start();
        ASSERT_TRUE(waitFor([&] { return owner->has("complete") || owner->has("error"); }));
        ASSERT_TRUE(delivered());
        EXPECT_TRUE(owner->has(c.ending)) << owner->errorMessage;
        auto starts = server.requestStarts(path);
        ASSERT_GE(starts.size(), 2u);
        EXPECT_EQ(starts[1], cut) << "the rest is asked for from the cut byte";
    }
}

// A connection lost while the server is away for a while: the reader gives up, and a seek once the
// server is back reads on from the new place to the end, also when it lands just past where the
// connection stopped (where the byte reader's end flag, left standing, would answer at once).
TEST_F(MediaPlayerTest, ASeekOnceTheServerIsBackPlaysToTheEnd)
{
    const auto seeks = seeksPastACut();
    ASSERT_EQ(seeks.size(), 2u);
    for (const SeekPastACut& c : seeks) {
        SCOPED_TRACE(c.what);
        TestHttpServer server;
        const std::string path = "/cut-at/" + std::to_string(c.cutAt) + "/away/clip.mp4";
        auto owner = std::make_shared<RecordingDelegate>();
        ASSERT_NO_FATAL_FAILURE(prepareUntilTheInputEnds(server, path, owner));
        server.endStall();
        player->seekTo(c.seekTo);
        player->start();
        std::int64_t furthest = 0;
        ASSERT_TRUE(waitFor([&] {
            furthest = std::max(furthest, player->currentPosition());
            return owner->has("complete") || owner->has("error");
        }));
        ASSERT_TRUE(delivered());
        EXPECT_TRUE(owner->has("complete")) << owner->errorMessage;
        EXPECT_GE(furthest, player->duration() - 1000) << "the clip ended early";
    }
}

// A read that timed out no longer counts once a seek has got the input going again: a clip whose
// container lasts longer than its sound and picture (a subtitle track to the end), read to its end
// after the seek, completes.
TEST_F(MediaPlayerTest, ASeekAfterAReadTimedOutPlaysToACompletion)
{
    TestHttpServer server;
    const std::string path = "/stalled-at/" + std::to_string(mediaDataStart("subtitled.mp4") + 4096) + "/subtitled.mp4";
    ASSERT_TRUE(player->setDataSource(server.url(path)));
    player->prepareAsync();
    ASSERT_TRUE(waitForEvent("prepared"));
    // The read timed out: the input has ended.
    ASSERT_TRUE(awaiting::pollUntil([&] { return player->bufferProgress() == 100; }));
    server.endStall();
    player->seekTo(1000);
    player->start();
    ASSERT_TRUE(waitFor([&] { return delegate->has("complete") || delegate->has("error"); }));
    ASSERT_TRUE(delivered());
    EXPECT_TRUE(delegate->has("complete")) << delegate->errorMessage;
}

TEST_F(MediaPlayerTest, BufferingRunWhilePausedByTheOwner)
{
    TestHttpServer server;
    player->setBufferSize(24 * 1024);
    player->setNetworkTimeout(60); // far longer than the stall, which ends once the player ran dry
    // As the pages do: pause at the start of buffering, start again at its end. What the run looks
    // like is read in the events themselves: a whole run may pass between two looks of the loop.
    bool pausedDuringRun = true;
    int lowestProgress = 100;
    delegate->onBufferingStart = [&](MediaPlayer& p) {
        lowestProgress = std::min(lowestProgress, p.bufferProgress());
        p.pause();
    };
    delegate->onBufferingEnd = [&](MediaPlayer& p) {
        pausedDuringRun = pausedDuringRun && !p.isPlaying();
        p.start();
    };
    delegate->onPrepared = [](MediaPlayer& p) { p.start(); };
    auto lookAtTheRun = [&] {
        if (delegate->has("buffering-start") && !delegate->has("buffering-end"))
            pausedDuringRun = pausedDuringRun && !player->isPlaying();
    };
    ASSERT_TRUE(player->setDataSource(server.url("/throttled/clip.mp4")));
    player->prepareAsync();
    // The server holds the rest of the file back until the player has played out the first quarter
    // and runs dry, however slowly a loaded machine gets there.
    ASSERT_TRUE(waitFor([&] {
        lookAtTheRun();
        return delegate->has("buffering-start");
    })) << ::testing::PrintToString(delegate->events);
    server.endStall();
    ASSERT_TRUE(waitFor([&] {
        lookAtTheRun();
        return delegate->has("complete");
    })) << ::testing::PrintToString(delegate->events);
    for (const auto& run : delegate->runs)
        for (int percent : run)
            lowestProgress = std::min(lowestProgress, percent);

    const auto& events = delegate->events;
    auto prepared = std::find(events.begin(), events.end(), "prepared");
    auto started = std::find(events.begin(), events.end(), "buffering-start");
    ASSERT_NE(started, events.end()) << ::testing::PrintToString(events);
    EXPECT_LT(prepared, started) << "no buffering before prepared";
    EXPECT_EQ(delegate->count("buffering-start"), delegate->count("buffering-end"));
    EXPECT_GE(delegate->count("buffering-update"), 1);
    for (auto event = started; event != events.end(); ++event) {
        if (*event == "buffering-end")
            break;
        EXPECT_TRUE(*event == "buffering-start" || *event == "buffering-update") << *event;
    }
    for (const auto& run : delegate->runs)
        EXPECT_TRUE(std::is_sorted(run.begin(), run.end())) << ::testing::PrintToString(run);
    EXPECT_TRUE(pausedDuringRun);
    EXPECT_LT(lowestProgress, 100);
    EXPECT_EQ(delegate->count("complete"), 1);
}

TEST_F(MediaPlayerTest, FileSegmentsInANetworkPlaylistAreRefused)
{
    TestHttpServer server;
    struct Case {
        const char* playlist;
        const char* expected;
    };
    for (auto [playlist, expected] :
        { Case { "/playlist/http.m3u8", "prepared" }, Case { "/playlist/file.m3u8", "error" } }) {
        SCOPED_TRACE(playlist);
        auto owner = std::make_shared<RecordingDelegate>();
        player->setUp(surface, owner);
        ASSERT_TRUE(player->setDataSource(server.url(playlist)));
        player->prepareAsync();
        ASSERT_TRUE(waitFor([&] { return owner->has("prepared") || owner->has("error"); }));
        EXPECT_EQ(owner->events.back(), expected);
    }
}

TEST_F(MediaPlayerTest, SegmentListPlaysAsOneTimeline)
{
    ASSERT_TRUE(player->setSegmentSource(MediaFiles::folder(), { "part1.mp4", "part2.mp4" }));
    player->prepareAsync();
    ASSERT_TRUE(waitForEvent("prepared"));
    EXPECT_NEAR(player->duration(), 4000, 100);

    player->seekTo(1500);
    player->start();
    ASSERT_TRUE(waitFor([&] { return player->currentPosition() > 2500; })) << "played on into the second file";
    ASSERT_TRUE(waitForEvent("complete"));
    EXPECT_EQ(delegate->count("complete"), 1);
}

TEST_F(MediaPlayerTest, LocalSourcesOutsideTheCachesAreRefused)
{
    EXPECT_FALSE(player->setDataSource(MediaFiles::outside("clip.mp4").string()));
    player->prepareAsync();
    ASSERT_TRUE(waitForEvent("error"));

    auto owner = std::make_shared<RecordingDelegate>();
    player->setUp(surface, owner);
    EXPECT_FALSE(player->setSegmentSource(MediaFiles::outside("clip.mp4").parent_path(), { "clip.mp4" }));
    EXPECT_FALSE(player->setSegmentSource(MediaFiles::folder(), { "../media/clip.mp4" }));
    player->prepareAsync();
    ASSERT_TRUE(waitFor([&] { return owner->has("error"); }));
    EXPECT_FALSE(owner->has("prepared"));
}

TEST_F(MediaPlayerTest, SetUpByASecondOwnerTakesTheEvents)
{
    auto secondSurface = std::make_shared<FakeSurface>(120, 90);
    auto second = std::make_shared<RecordingDelegate>();
    ASSERT_TRUE(player->setDataSource(MediaFiles::path("clip.mp4").string()));
    player->prepareAsync();

    EXPECT_TRUE(player->isOwnedBy(*delegate));
    player->setUp(secondSurface, second);
    EXPECT_TRUE(player->isOwnedBy(*second));
    EXPECT_FALSE(player->isOwnedBy(*delegate)) << "the first owner can tell that the player was taken";
    ASSERT_TRUE(player->setDataSource(MediaFiles::path("clip.mp4").string()));
    player->prepareAsync();
    ASSERT_TRUE(waitForEvent("prepared", second));

    player->tearDown(delegate.get());
    player->start();
    EXPECT_TRUE(player->isPlaying()) << "a tear-down by the former owner does nothing";
    ASSERT_TRUE(waitFor([&] { return secondSurface->frames > 0; }));
    ASSERT_TRUE(delivered());
    EXPECT_FALSE(delegate->has("prepared"));
    EXPECT_EQ(second->count("setup"), 1);

    player->tearDown(second.get());
    EXPECT_FALSE(player->isOwnedBy(*second));
    EXPECT_FALSE(player->isOwnedBy(*delegate));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(secondSurface->last) << "the carrier is cleared";
    player->setUp(surface, delegate);
    ASSERT_TRUE(player->setDataSource(MediaFiles::path("clip.mp4").string()));
    player->prepareAsync();
    ASSERT_TRUE(waitForEvent("prepared")) << "set-up works again after a tear-down";
}

// A view that owns the player tears it down from its destructor, when no handle to it is left.
class OwnerThatTearsDownOnDestruction : public RecordingDelegate {
public:
    explicit OwnerThatTearsDownOnDestruction(std::shared_ptr<MediaPlayer> player)
        : m_player(std::move(player))
    {
    }
    ~OwnerThatTearsDownOnDestruction() override { m_player->tearDown(this); }

private:
    std::shared_ptr<MediaPlayer> m_player;
};

TEST_F(MediaPlayerTest, AnOwnerGoingAwayStopsThePlayer)
{
    auto owner = std::make_shared<OwnerThatTearsDownOnDestruction>(player);
    player->setUp(surface, owner);
    ASSERT_TRUE(player->setDataSource(MediaFiles::path("clip.mp4").string()));
    player->prepareAsync();
    ASSERT_TRUE(waitForEvent("prepared", owner));
    player->start();
    ASSERT_TRUE(player->isPlaying());

    owner.reset();
    EXPECT_FALSE(player->isPlaying()) << "nothing plays on for a page that has gone";
    EXPECT_FALSE(surface->last) << "the carrier is cleared";
}

TEST_F(MediaPlayerTest, PicturesAreScaledForTheCarrier)
{
    prepareClip();
    ASSERT_TRUE(waitFor([&] { return surface->frames > 0; })) << "the first picture shows before start";
    EXPECT_EQ(surface->last->width, 160);
    EXPECT_EQ(surface->last->height, 120);
    auto pixel = *reinterpret_cast<const std::uint32_t*>(surface->last->pixels.data());
    EXPECT_EQ(pixel >> 24, 0xffu) << "opaque";

    // Pictures already scaled still show; the new size follows.
    auto showsSize = [&](int width, int height) {
        return waitFor(
            [&] { return surface->last && surface->last->width == width && surface->last->height == height; });
    };
    player->setVideoFillMode(MediaPlayer::kFillStretch);
    player->start();
    EXPECT_TRUE(showsSize(160, 160));

    surface->width = 80;
    surface->height = 60;
    player->carrierDidResize();
    EXPECT_TRUE(showsSize(80, 60));
}

// Paused, no new picture comes after a rotation: the one on show is made again for the carrier's
// new size at once, as converted pixels or as the same planes at the new size.
TEST_F(MediaPlayerTest, ThePausedPictureFollowsTheCarriersNewSizeAtOnce)
{
    for (bool planes : { false, true }) {
        SCOPED_TRACE(planes ? "planes" : "pixels");
        surface = std::make_shared<FakeSurface>(160, 160);
        surface->planes = planes;
        delegate = std::make_shared<RecordingDelegate>();
        player->setVideoFillMode(MediaPlayer::kFillAspectFit);
        player->setUp(surface, delegate);
        prepareClip();
        ASSERT_TRUE(waitFor([&] { return surface->frames > 0; }));
        ASSERT_EQ(surface->last->width, 160);
        ASSERT_EQ(surface->last->height, 120);
        auto first = surface->last;
        EXPECT_EQ(first->planes != nullptr, planes);

        surface->width = 320;
        surface->height = 180;
        player->carrierDidResize();
        ASSERT_TRUE(surface->last);
        EXPECT_EQ(surface->last->width, 240) << "four by three, as high as the carrier";
        EXPECT_EQ(surface->last->height, 180);
        if (planes) {
            EXPECT_EQ(surface->last->planes, first->planes) << "the same picture, converted at its new size";
        } else {
            ASSERT_GE(surface->last->pixels.size(), static_cast<std::size_t>(surface->last->stride) * 180);
            auto pixel = *reinterpret_cast<const std::uint32_t*>(
                surface->last->pixels.data() + static_cast<std::size_t>(90) * surface->last->stride + 120 * 4);
            EXPECT_EQ(pixel >> 24, 0xffu) << "opaque";
        }

        player->setVideoFillMode(MediaPlayer::kFillStretch);
        surface->width = 100;
        surface->height = 50;
        player->carrierDidResize();
        EXPECT_EQ(surface->last->width, 100);
        EXPECT_EQ(surface->last->height, 50);
        EXPECT_FALSE(player->isPlaying()) << "nothing started";

        const int shown = surface->frames;
        player->carrierDidResize();
        EXPECT_EQ(surface->frames, shown) << "a size that stays shows nothing again";
        player->reset();
        surface->width = 200;
        player->carrierDidResize();
        EXPECT_FALSE(surface->last) << "after a reset there is no picture to show again";
    }
}

// A carrier that converts planes cheaply but scales them at a cost (a software renderer) gets the
// decoder's planes only while the picture shows at its own size, and ARGB scaled by the player
// once the carrier is another size.
TEST_F(MediaPlayerTest, ACarrierThatDoesNotScalePlanesGetsThemOnlyAtThePicturesOwnSize)
{
    surface = std::make_shared<FakeSurface>(320, 240);
    surface->planes = true;
    surface->scales = false;
    player->setUp(surface, delegate);
    prepareClip();
    ASSERT_TRUE(waitFor([&] { return surface->frames > 0; }));
    ASSERT_TRUE(surface->last->planes) << "320 x 240 shown at its own size";
    EXPECT_EQ(surface->last->planes->width(), 320);

    surface->width = 160;
    surface->height = 160;
    player->carrierDidResize();
    player->start();
    ASSERT_TRUE(waitFor([&] { return surface->last && surface->last->width == 160 && !surface->last->planes; }));
    EXPECT_EQ(surface->last->height, 120);
    EXPECT_GE(surface->last->pixels.size(), static_cast<std::size_t>(surface->last->stride) * 120);
}

TEST_F(MediaPlayerTest, PicturesAreArgbInNativeOrder)
{
    ASSERT_TRUE(player->setDataSource(MediaFiles::path("red.mp4").string()));
    player->prepareAsync();
    ASSERT_TRUE(waitFor([&] { return surface->frames > 0; }));
    const auto& frame = *surface->last;
    auto pixel = *reinterpret_cast<const std::uint32_t*>(
        frame.pixels.data() + static_cast<std::size_t>(frame.height / 2) * frame.stride + frame.width / 2 * 4);
    EXPECT_EQ(pixel >> 24, 0xffu);
    EXPECT_GT((pixel >> 16) & 0xff, 240u) << std::hex << pixel;
    EXPECT_LT((pixel >> 8) & 0xff, 16u) << std::hex << pixel;
    EXPECT_LT(pixel & 0xff, 16u) << std::hex << pixel;
}

// A phone stores its clip on its side and says in the stream's display matrix how to turn it: the
// first picture shows upright (the red block where the matrix puts it, as ffplay shows it), fitted
// to the carrier by its turned shape, and the player reports the turned size; as pixels and as
// planes (the turned planes themselves). A pro mode's 4:2:2 clip (High 4:2:2, ProRes) is turned
// too, its chroma made as wide as it is tall first.
TEST_F(MediaPlayerTest, APhoneClipShowsTurnedAsItsDisplayMatrixSays)
{
    struct Case {
        const char* clip;
        Corner red;
        int width;
        int height;
        // I420, which a carrier takes as planes; 4:2:2 comes as pixels.
        bool planar = true;
    };
    const Case cases[] = {
        { "corner.mp4", Corner::TopLeft, 96, 64 },
        { "corner-90.mp4", Corner::BottomLeft, 64, 96 },
        { "corner-180.mp4", Corner::BottomRight, 96, 64 },
        { "corner-270.mp4", Corner::TopRight, 64, 96 },
        { "corner-422.mp4", Corner::TopLeft, 96, 64, false },
        { "corner-422-90.mp4", Corner::BottomLeft, 64, 96, false },
        { "corner-422-270.mp4", Corner::TopRight, 64, 96, false },
        { "corner-prores-90.mov", Corner::BottomLeft, 64, 96, false },
    };
    for (bool planes : { false, true }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.clip << (planes ? ", planes" : ", pixels"));
            surface = std::make_shared<FakeSurface>(160, 160);
            surface->planes = planes;
            player->setUp(surface, delegate);
            ASSERT_TRUE(player->setDataSource(MediaFiles::path(c.clip).string()));
            player->prepareAsync();
            ASSERT_TRUE(waitFor([&] { return player->duration() > 0 && surface->frames > 0; }));
            EXPECT_EQ(player->videoWidth(), c.width);
            EXPECT_EQ(player->videoHeight(), c.height);
            const auto& shown = *surface->last;
            EXPECT_EQ(shown.width, c.width > c.height ? 160 : 107) << "fitted by the turned shape";
            EXPECT_EQ(shown.height, c.width > c.height ? 107 : 160);
            EXPECT_EQ(redCorner(shown), c.red);
            EXPECT_EQ(shown.planes != nullptr, planes && c.planar);
            player->reset();
            EXPECT_EQ(player->videoWidth(), 0);
        }
    }
}

// A phone's 360p clip turned upright is 360 × 640: full screen on a phone's screen at scale 2, in
// landscape (shown at its own size, swscale's unscaled path) and in portrait, it plays to its end.
TEST_F(MediaPlayerTest, APortraitClipPlaysFullScreen)
{
    struct Case {
        int width;
        int height;
        int shownWidth;
        int shownHeight;
    };
    for (const Case& c : { Case { 1136, 640, 360, 640 }, Case { 640, 1136, 639, 1136 } }) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        surface = std::make_shared<FakeSurface>(c.width, c.height);
        auto owner = std::make_shared<RecordingDelegate>();
        player->setUp(surface, owner);
        ASSERT_TRUE(player->setDataSource(MediaFiles::path("portrait-360.mp4").string()));
        player->prepareAsync();
        ASSERT_TRUE(waitFor([&] { return owner->has("prepared"); }));
        player->start();
        ASSERT_TRUE(waitFor([&] { return owner->has("complete") || owner->has("error"); }));
        EXPECT_TRUE(owner->has("complete")) << owner->errorMessage;
        EXPECT_EQ(player->videoWidth(), 360);
        EXPECT_EQ(player->videoHeight(), 640);
        ASSERT_TRUE(surface->last);
        EXPECT_EQ(surface->last->width, c.shownWidth);
        EXPECT_EQ(surface->last->height, c.shownHeight);
    }
}

TEST_F(MediaPlayerTest, VideoWithoutSoundRunsOnItsOwnClock)
{
    ASSERT_TRUE(player->setDataSource(MediaFiles::path("red.mp4").string()));
    player->prepareAsync();
    ASSERT_TRUE(waitForEvent("prepared"));
    player->start();
    ASSERT_TRUE(waitFor([&] { return player->currentPosition() > 300; }));
    player->pause();
    auto held = player->currentPosition();
    whileRealTimePasses(0.2);
    EXPECT_EQ(player->currentPosition(), held);
    player->start();
    ASSERT_TRUE(waitForEvent("complete"));
}

TEST_F(MediaPlayerTest, TheSharedPlayerIsOne)
{
    EXPECT_EQ(MediaPlayer::shared(), MediaPlayer::shared());
    EXPECT_EQ(MediaPlayer::shared()->bufferSize(), MediaPlayer::kDefaultBufferSize);
}

} // namespace

#ifndef NDEBUG
// The player is the main thread's: a call from another thread stops the debug build, naming it.
TEST_F(MediaPlayerTest, CallsOffTheMainThreadStopTheDebugBuild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto offMain = [](const std::function<void()>& call) { std::thread(call).join(); };
    EXPECT_DEATH(offMain([this] { player->start(); }), "MediaPlayer::start.* was called off the main thread");
    EXPECT_DEATH(offMain([] { MediaPlayer::shared(); }), "MediaPlayer::shared.* was called off the main thread");
}
#endif

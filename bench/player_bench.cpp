// nurrivideo-player-bench: timings of the media player, to compare with ffplay (bench/README.md).
//
//   first-frame SOURCE [--runs N]   prepare → start → first picture shown, in process, N times
//   play SOURCE                     plays to the end at normal speed: pictures shown and dropped,
//                                   CPU seconds, peak memory
//   seek SOURCE [--runs N] [--keyframe] [--counter FPS]
//                                   paused seeks to N places drawn at random (the same every run):
//                                   seekTo → picture shown; accurate unless --keyframe. With
//                                   --counter, the picture's frame number is read from the bars
//                                   burnt into bench-1080p30.mp4 and compared with the target's
//   launch SOURCE [--seek S]        prints "first-frame" as the first picture shows, then exits
//                                   (timed from outside, from the launch, as ffplay is)
// Every mode takes --surface WxH (default 1920x1080): the off-screen carrier's size in pixels.

#include "arguments.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Timer.h"
#include "kit/media/MediaPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <tuple>
#include <vector>

namespace {

using Seconds = std::chrono::duration<double>;

// Seconds on the steady clock as a double; only differences between two calls mean anything, since
// the clock's starting point is unspecified.
double now()
{
    return Seconds(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes pictures and lets them go: the cost of showing them is the carrier's, not the player's.
class OffscreenSurface : public kit::VideoSurface {
public:
    OffscreenSurface(int width, int height)
        : m_width(width)
        , m_height(height)
    {
    }
    int pixelWidth() const override { return m_width; }
    int pixelHeight() const override { return m_height; }
    // Null frames and an unset callback are both ignored. The callback gets a reference into the
    // frame that `frame` keeps alive only for the length of this call.
    void presentFrame(std::shared_ptr<const kit::VideoFrame> frame) override
    {
        if (frame && onFrame)
            onFrame(*frame);
    }

    // Each mode sets this itself. In seek it is set only after preparation, so a picture shown
    // before then is not counted.
    std::function<void(const kit::VideoFrame&)> onFrame;

private:
    int m_width;
    int m_height;
};

class Events : public kit::MediaPlayerDelegate {
public:
    void mediaPlayerDidPrepare(kit::MediaPlayer& player) override
    {
        if (onPrepared)
            onPrepared(player);
    }
    // Quitting the main loop here is what ends runLoop in play mode once the media has played to
    // its end.
    void mediaPlayerPlaybackComplete(kit::MediaPlayer&) override
    {
        completed = true;
        kit::RunLoop::main().quit();
    }
    // Any player error ends the process with status 1, so no mode prints a partial result.
    void mediaPlayerError(kit::MediaPlayer&, const std::string& message) override
    {
        std::fprintf(stderr, "error: %s\n", message.c_str());
        std::exit(1);
    }

    std::function<void(kit::MediaPlayer&)> onPrepared;
    bool completed { false };
};

struct Options {
    std::string mode;
    std::string source;
    int runs { 5 };
    int width { 1920 };
    int height { 1080 };
    double seek { 0 };
    bool keyFrame { false };
    double counterRate { 0 };
};

Options parse(int argc, char** argv)
{
    Options options;
    // Without both a mode and a source the process prints usage and exits with status 2.
    if (argc < 3) {
        std::fprintf(stderr,
            "usage: nurrivideo-player-bench first-frame|play|seek|launch SOURCE "
            "[--runs N] [--surface WxH] [--seek S]\n");
        std::exit(2);
    }
    options.mode = argv[1];
    options.source = argv[2];
    // A source without "://" is taken as a local path and made absolute; anything with a scheme is
    // passed on as given.
    if (options.source.find("://") == std::string::npos)
        options.source = std::filesystem::absolute(options.source).string();
    // Options come as name/value pairs, so i steps by 2. --keyframe has no value, so --i makes its
    // net step 1: for "--keyframe --runs 3", i goes 3→2→4, reading "--runs" with its value "3" at
    // 5. A name with no value after it ends parsing, and an unknown name skips the word after it.
    for (int i = 3; i < argc; i += 2) {
        if (!std::strcmp(argv[i], "--keyframe")) {
            options.keyFrame = true;
            --i;
        } else if (i + 1 >= argc)
            break;
        else if (!std::strcmp(argv[i], "--counter"))
            options.counterRate = bench::numberArgument<double>(argv[i + 1], "--counter");
        else if (!std::strcmp(argv[i], "--runs"))
            options.runs = std::max(1, bench::numberArgument<int>(argv[i + 1], "--runs"));
        else if (!std::strcmp(argv[i], "--surface"))
            std::tie(options.width, options.height) = bench::sizeArgument(argv[i + 1], "--surface");
        else if (!std::strcmp(argv[i], "--seek"))
            options.seek = bench::numberArgument<double>(argv[i + 1], "--seek");
    }
    return options;
}

struct Session {
    std::shared_ptr<OffscreenSurface> surface;
    std::shared_ptr<Events> events;
    std::shared_ptr<kit::MediaPlayer> player;
};

Session open(const Options& options)
{
    Session session { std::make_shared<OffscreenSurface>(options.width, options.height), std::make_shared<Events>(),
        kit::MediaPlayer::make() };
    session.player->setLocalRoot("/");
    session.player->setUp(session.surface, session.events);
    // A source the player refuses ends the process with status 1.
    if (!session.player->setDataSource(options.source)) {
        std::fprintf(stderr, "refused: %s\n", options.source.c_str());
        std::exit(1);
    }
    return session;
}

// Runs the main loop until `done` is called, or gives up after `limit` seconds.
void runLoop(double limit)
{
    // If nothing quits the loop within `limit` seconds, the process exits with status 1. The guard
    // is invalidated once run returns, so it cannot fire during a later runLoop call.
    auto guard = kit::RunLoop::main().postAfter(limit, [] {
        std::fprintf(stderr, "timed out\n");
        std::exit(1);
    });
    kit::RunLoop::main().run();
    guard->invalidate();
}

double median(std::vector<double> values)
{
    // The vector is taken by value, so sorting leaves the caller's copy alone. For an even count
    // this takes the upper middle: {1,2,3,4} gives index 2, the value 3.
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int firstFrame(const Options& options)
{
    std::vector<double> times;
    for (int run = 0; run < options.runs; ++run) {
        // Each run opens a fresh session, so nothing from one run's player carries into the next.
        auto session = open(options);
        // The clock starts before prepareAsync, so each time includes preparation as well as the
        // first picture.
        double started = now();
        double shown = 0;
        session.events->onPrepared = [](kit::MediaPlayer& player) { player.start(); };
        session.surface->onFrame = [&](const kit::VideoFrame&) {
            // Only the first picture counts. Any later presents during the same loop leave `shown`
            // unchanged.
            if (shown == 0) {
                shown = now();
                kit::RunLoop::main().quit();
            }
        };
        session.player->prepareAsync();
        runLoop(30);
        times.push_back((shown - started) * 1000);
        std::printf("run %d: %.1f ms\n", run + 1, times.back());
    }
    std::printf("first frame, median of %d: %.1f ms\n", options.runs, median(times));
    return 0;
}

int play(const Options& options)
{
    auto session = open(options);
    session.events->onPrepared = [](kit::MediaPlayer& player) { player.start(); };
    double started = now();
    session.player->prepareAsync();
    // The loop ends when playback completes, or after an hour through the timeout exit.
    runLoop(3600);
    double wall = now() - started;
    auto statistics = session.player->statistics();
    rusage usage {};
    // RUSAGE_SELF covers the whole process, including preparation. On Linux ru_maxrss is in
    // kilobytes, hence the division by 1024 for MiB.
    getrusage(RUSAGE_SELF, &usage);
    auto cpu = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    std::printf("played %.1f s in %.1f s: %d pictures shown, %d dropped; CPU %.2f s user + %.2f s system; "
                "peak memory %ld MiB\n",
        session.player->duration() / 1000.0, wall, statistics.framesPresented, statistics.framesDropped,
        cpu(usage.ru_utime), cpu(usage.ru_stime), usage.ru_maxrss / 1024);
    return 0;
}

// The frame number burnt into bench-1080p30.mp4: twelve bars of 160 × 64 source pixels.
int frameNumber(const kit::VideoFrame& frame)
{
    int number = 0;
    // The sample row sits at the vertical middle of the 64-pixel bars, scaled to the frame: 32 at
    // 1080 lines.
    int y = frame.height * 32 / 1080;
    for (int bit = 0; bit < 12; ++bit) {
        // Twelve bars split the width, and (2·bit+1)/24 of it is a bar's centre. At 1920 wide, bit
        // 0 is read at x=80 and bit 11 at x=1840.
        int x = (2 * bit + 1) * frame.width / 24;
        // This reads the second byte of a 4-byte pixel. A value above 128 sets the bit, with bit 0
        // the leftmost bar; bright bars 0 and 2 give 5.
        if (frame.pixels[static_cast<std::size_t>(y) * frame.stride + x * 4 + 1] > 128)
            number |= 1 << bit;
    }
    return number;
}

int seek(const Options& options)
{
    auto session = open(options);
    // Preparation only quits the loop and never calls start, so the player stays paused for every
    // seek.
    session.events->onPrepared = [](kit::MediaPlayer&) { kit::RunLoop::main().quit(); };
    session.player->prepareAsync();
    runLoop(30);
    double shown = 0;
    int number = -1;
    session.surface->onFrame = [&](const kit::VideoFrame& frame) {
        if (shown == 0) {
            shown = now();
            number = options.counterRate > 0 ? frameNumber(frame) : -1;
            kit::RunLoop::main().quit();
        }
    };
    // Paused, so nothing is on its way to the carrier when the seek starts.
    auto mode = options.keyFrame ? kit::MediaPlayer::SeekMode::KeyFrame : kit::MediaPlayer::SeekMode::Accurate;
    // A fixed seed gives the same targets on every run of the bench.
    std::srand(23);
    std::vector<double> times;
    int exact = 0, worst = 0;
    for (int run = 0; run < options.runs; ++run) {
        // Targets fall in [1000, duration−1000) ms. For 60000 ms that is 1000 + rand % 58000. The
        // max with 1 avoids a modulo by zero when the duration is 2000 ms or less.
        std::int64_t target = 1000 + std::rand() % std::max<std::int64_t>(1, session.player->duration() - 2000);
        // Clearing `shown` lets the callback take the first picture after this seek.
        shown = 0;
        double started = now();
        session.player->seekTo(target, mode);
        runLoop(30);
        times.push_back((shown - started) * 1000);
        std::printf("seek to %6.3f s: %6.1f ms", target / 1000.0, times.back());
        if (options.counterRate > 0) {
            // The expected frame is floor(seconds × fps), with a small epsilon against rounding:
            // 1000 ms at 30 fps gives frame 30.
            int wanted = static_cast<int>(std::floor(target / 1000.0 * options.counterRate + 1e-6));
            exact += number == wanted;
            // `worst` keeps the largest absolute distance seen between the picture shown and the
            // one wanted.
            worst = std::max(worst, std::abs(number - wanted));
            std::printf(", picture %d for %d", number, wanted);
        }
        std::printf("\n");
    }
    std::printf("%s seek, median of %d: %.1f ms", options.keyFrame ? "key-frame" : "accurate", options.runs,
        median(times));
    if (options.counterRate > 0)
        std::printf("; %d of %d on the target's picture, at most %d pictures off", exact, options.runs, worst);
    std::printf("\n");
    return 0;
}

int launch(const Options& options)
{
    auto session = open(options);
    session.events->onPrepared = [&](kit::MediaPlayer& player) {
        if (options.seek > 0)
            player.seekTo(static_cast<std::int64_t>(options.seek * 1000));
        player.start();
    };
    session.surface->onFrame = [](const kit::VideoFrame&) {
        std::printf("first-frame\n");
        std::fflush(stdout);
        // _Exit skips destructors and exit handlers. stdout is flushed first so the line still
        // reaches the caller.
        std::_Exit(0);
    };
    session.player->prepareAsync();
    runLoop(30);
    // The loop returned without a picture being shown, so status 1 marks the launch as failed.
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options = parse(argc, argv);
    // The main run loop is bound to this thread before any mode posts to it or runs it.
    kit::RunLoop::main().bindToCurrentThread();
    if (options.mode == "first-frame")
        return firstFrame(options);
    if (options.mode == "play")
        return play(options);
    if (options.mode == "seek")
        return seek(options);
    if (options.mode == "launch")
        return launch(options);
    std::fprintf(stderr, "unknown mode %s\n", options.mode.c_str());
    // An unknown mode exits with status 2, the same as the usage error.
    return 2;
}

// nurrivideo-player-bench: timings of the media player, to compare with ffplay (bench/README.md).
//
//   first-frame SOURCE [--runs N]   prepare → start → first picture shown, in process, N times
//   play SOURCE                     plays to the end at normal speed: pictures shown and dropped,
//                                   CPU seconds, peak memory
//   seek SOURCE [--runs N]          paused seeks to spread-out places: seekTo → picture shown
//   launch SOURCE [--seek S]        prints "first-frame" as the first picture shows, then exits
//                                   (timed from outside, from the launch, as ffplay is)
// Every mode takes --surface WxH (default 1920x1080): the off-screen carrier's size in pixels.

#include "kit/base/RunLoop.h"
#include "kit/base/Timer.h"
#include "kit/media/MediaPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using Seconds = std::chrono::duration<double>;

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
    void presentFrame(std::shared_ptr<const kit::VideoFrame> frame) override
    {
        if (frame && onFrame)
            onFrame();
    }

    std::function<void()> onFrame;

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
    void mediaPlayerPlaybackComplete(kit::MediaPlayer&) override
    {
        completed = true;
        kit::RunLoop::main().quit();
    }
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
};

Options parse(int argc, char** argv)
{
    Options options;
    if (argc < 3) {
        std::fprintf(stderr, "usage: nurrivideo-player-bench first-frame|play|seek|launch SOURCE "
                             "[--runs N] [--surface WxH] [--seek S]\n");
        std::exit(2);
    }
    options.mode = argv[1];
    options.source = argv[2];
    if (options.source.find("://") == std::string::npos)
        options.source = std::filesystem::absolute(options.source).string();
    for (int i = 3; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--runs"))
            options.runs = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--surface"))
            std::sscanf(argv[i + 1], "%dx%d", &options.width, &options.height);
        else if (!std::strcmp(argv[i], "--seek"))
            options.seek = std::atof(argv[i + 1]);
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
    if (!session.player->setDataSource(options.source)) {
        std::fprintf(stderr, "refused: %s\n", options.source.c_str());
        std::exit(1);
    }
    return session;
}

// Runs the main loop until `done` is called, or gives up after `limit` seconds.
void runLoop(double limit)
{
    auto guard = kit::RunLoop::main().postAfter(limit, [] {
        std::fprintf(stderr, "timed out\n");
        std::exit(1);
    });
    kit::RunLoop::main().run();
    guard->invalidate();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int firstFrame(const Options& options)
{
    std::vector<double> times;
    for (int run = 0; run < options.runs; ++run) {
        auto session = open(options);
        double started = now();
        double shown = 0;
        session.events->onPrepared = [](kit::MediaPlayer& player) { player.start(); };
        session.surface->onFrame = [&] {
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
    runLoop(3600);
    double wall = now() - started;
    auto statistics = session.player->statistics();
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto cpu = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    std::printf("played %.1f s in %.1f s: %d pictures shown, %d dropped; CPU %.2f s user + %.2f s system; "
                "peak memory %ld MiB\n",
        session.player->duration() / 1000.0, wall, statistics.framesPresented, statistics.framesDropped,
        cpu(usage.ru_utime), cpu(usage.ru_stime), usage.ru_maxrss / 1024);
    return 0;
}

int seek(const Options& options)
{
    auto session = open(options);
    session.events->onPrepared = [](kit::MediaPlayer&) { kit::RunLoop::main().quit(); };
    session.player->prepareAsync();
    runLoop(30);
    double shown = 0;
    session.surface->onFrame = [&] {
        if (shown == 0) {
            shown = now();
            kit::RunLoop::main().quit();
        }
    };
    // Paused, so nothing is on its way to the carrier when the seek starts.
    std::vector<double> times;
    for (int run = 0; run < options.runs; ++run) {
        double fraction = 0.1 + 0.8 * ((run * 7) % options.runs) / std::max(1, options.runs - 1);
        shown = 0;
        double started = now();
        session.player->seekTo(static_cast<std::int64_t>(session.player->duration() * fraction));
        runLoop(30);
        times.push_back((shown - started) * 1000);
        std::printf("seek to %.0f %%: %.1f ms\n", fraction * 100, times.back());
    }
    std::printf("seek, median of %d: %.1f ms\n", options.runs, median(times));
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
    session.surface->onFrame = [] {
        std::printf("first-frame\n");
        std::fflush(stdout);
        std::_Exit(0);
    };
    session.player->prepareAsync();
    runLoop(30);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options = parse(argc, argv);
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
    return 2;
}

// nurrivideo-draw-bench: what drawing costs in kit/ui (bench/README.md).
//
//   frames [--runs N]          headless: a full first draw of a home page at scale 2, and a frame
//                              in which one label changed (median of N)
//   spinner SECONDS            an SDL window with a loading spinner turning on a black page (the
//                              play page while it waits): CPU seconds over SECONDS, counted from a
//                              second after the window is up
//   idle SECONDS               the same page with nothing moving
//   video FILE [--stop S]      an SDL window with a 320 × 180 point video carrier (640 × 360
//                              pixels) under the status bar and labels around it, playing FILE to
//                              its end or for S seconds: CPU, peak memory, pictures shown and dropped
// The SDL modes open a real window: run them under a display (Xvfb in bench/compare-drawing.sh).

#include "kit/base/RunLoop.h"
#include "kit/base/Timer.h"
#include "kit/media/MediaPlayer.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/VideoView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace kit;

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// CPU seconds of the process so far, user and system.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::shared_ptr<Label> makeLabel(const Rect& frame, const std::string& text, double size, const Color& color)
{
    auto label = Label::make(frame);
    label->setText(text);
    label->setFont(Font::system(size));
    label->setTextColor(color);
    return label;
}

// A home page as the app lays it out: a navigation bar, a banner, two sections of three posters
// with two lines of text each, and a tab bar of four buttons. Returns the label that changes.
std::shared_ptr<Label> buildHomePage(View& root)
{
    Color teal = Color::rgb(0, 161, 141);
    auto bar = View::make({ 0, 0, 320, 64 });
    bar->setBackgroundColor(teal);
    bar->addSubview(makeLabel({ 60, 30, 200, 24 }, "推荐", 18, Color::whiteColor()));
    root.addSubview(bar);
    auto banner = ImageView::make(Image::solidColor(Color::rgb(59, 89, 152), { 320, 140 }));
    banner->setFrame({ 0, 64, 320, 140 });
    banner->addSubview(makeLabel({ 10, 110, 300, 20 }, "今日推荐: 第一集 正在热播", 14, Color::whiteColor()));
    root.addSubview(banner);
    std::shared_ptr<Label> changing;
    for (int section = 0; section < 2; ++section) {
        double top = 210 + section * 150;
        root.addSubview(makeLabel({ 10, top, 200, 20 }, section ? "电视剧" : "电影", 15, Color::blackColor()));
        for (int i = 0; i < 3; ++i) {
            double left = 10 + i * 103;
            auto poster = ImageView::make(Image::solidColor(Color::rgb(192, 57, 43 + 40 * i), { 94, 90 }));
            poster->setFrame({ left, top + 24, 94, 90 });
            poster->layer().setCornerRadius(4);
            poster->setClipsToBounds(true);
            root.addSubview(poster);
            auto title = makeLabel({ left, top + 116, 94, 16 }, "影片名称 " + std::to_string(section * 3 + i + 1), 13,
                Color::blackColor());
            root.addSubview(title);
            root.addSubview(makeLabel({ left, top + 132, 94, 14 }, "更新至第12集", 11, Color::grayColor()));
            if (!changing)
                changing = title;
        }
    }
    auto tabs = View::make({ 0, 519, 320, 49 });
    tabs->setBackgroundColor(Color::rgb(245, 245, 245));
    const char* names[] = { "推荐", "分类", "直播", "我的" };
    for (int i = 0; i < 4; ++i) {
        auto button = Button::make(Button::Type::Custom, { i * 80.0, 0, 80, 49 });
        button->setTitle(names[i]);
        button->setTitleColor(i == 0 ? teal : Color::grayColor());
        tabs->addSubview(button);
    }
    root.addSubview(tabs);
    return changing;
}

int frames(int runs)
{
    Application::shared().launch();
    Size pixels = Screen::main().pixelSize();
    std::vector<double> first, changed;
    for (int run = 0; run < runs; ++run) {
        auto window = Window::make();
        window->makeKeyAndVisible();
        window->setBackgroundColor(Color::whiteColor());
        auto label = buildHomePage(*window);
        cairo_surface_t* kept = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pixels.width),
            static_cast<int>(pixels.height));
        double started = now();
        window->layoutIfNeeded();
        Renderer::redraw(kept, *window, window->takeDamage());
        first.push_back((now() - started) * 1000);
        for (int frame = 0; frame < 100; ++frame) {
            started = now();
            label->setText(frame % 2 ? "影片名称 1" : "影片名称 一");
            window->layoutIfNeeded();
            Renderer::redraw(kept, *window, window->takeDamage());
            changed.push_back((now() - started) * 1000);
        }
        cairo_surface_destroy(kept);
    }
    std::printf("full first draw of the home page at scale 2, median of %d: %.2f ms\n", runs, median(first));
    std::printf("frame with one changed label, median of %zu: %.3f ms\n", changed.size(), median(changed));
    return 0;
}

// The play page's stand-ins: a black page under the status bar, with a spinner or a video carrier.
class BenchDelegate : public ApplicationDelegate {
public:
    std::string mode;
    std::string file;
    double seconds { 20 };
    std::shared_ptr<Window> window;
    std::shared_ptr<MediaPlayer> player;
    std::shared_ptr<MediaPlayerDelegate> events;
    double cpuAtStart { 0 };
    static constexpr double kSettling = 1;

    bool didFinishLaunching(Application& application, const LaunchOptions&) override
    {
        application.setStatusBarStyle(Application::StatusBarStyle::LightContent);
        window = Window::make();
        auto page = ViewController::make();
        window->setRootViewController(page);
        page->view()->setBackgroundColor(Color::blackColor());
        window->makeKeyAndVisible();
        if (mode == "video")
            startVideo(*page->view());
        else
            addSpinner(*page->view(), mode == "spinner");
        // The spinner and the idle page are timed once the window is up and drawn (fonts loaded).
        if (mode != "video")
            Timer::schedule(kSettling, false, [this](Timer&) {
                cpuAtStart = cpuSeconds();
                Timer::schedule(seconds, false, [this](Timer&) {
                    std::printf("%s: CPU %.2f s in %.0f s\n", mode.c_str(), cpuSeconds() - cpuAtStart, seconds);
                    Application::shared().terminate();
                });
            });
        else if (seconds > 0)
            Timer::schedule(seconds, false, [](Timer&) { Application::shared().terminate(); });
        return true;
    }

private:
    void addSpinner(View& page, bool animating)
    {
        auto spinner = ActivityIndicatorView::make(ActivityIndicatorView::Style::WhiteLarge);
        spinner->setCenter({ 160, 110 });
        page.addSubview(spinner);
        page.addSubview(makeLabel({ 0, 140, 320, 20 }, "正在加载...", 14, Color::whiteColor()));
        if (animating)
            spinner->startAnimating();
    }

    class Events : public MediaPlayerDelegate {
        void mediaPlayerDidPrepare(MediaPlayer& player) override { player.start(); }
        void mediaPlayerPlaybackComplete(MediaPlayer&) override { Application::shared().terminate(); }
        void mediaPlayerError(MediaPlayer&, const std::string& message) override
        {
            std::fprintf(stderr, "error: %s\n", message.c_str());
            Application::shared().terminate();
        }
    };

    void startVideo(View& page)
    {
        auto carrier = VideoView::make({ 0, 20, 320, 180 });
        page.addSubview(carrier);
        page.addSubview(makeLabel({ 10, 210, 300, 20 }, "第一集", 16, Color::whiteColor()));
        page.addSubview(makeLabel({ 10, 236, 300, 16 }, "简介: 一段说明文字", 12, Color::grayColor()));
        player = MediaPlayer::make();
        player->setLocalRoot("/");
        events = std::make_shared<Events>();
        std::weak_ptr<MediaPlayer> weak = player;
        carrier->onSurfaceSizeChanged = [weak] {
            if (auto p = weak.lock())
                p->carrierDidResize();
        };
        player->setUp(carrier, events);
        player->setDataSource(std::filesystem::absolute(file).string());
        player->prepareAsync();
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: nurrivideo-draw-bench frames [--runs N] | spinner S | idle S | video FILE [--stop S]\n");
        return 2;
    }
    std::string mode = argv[1];
    RunLoop::main().bindToCurrentThread();
    if (mode == "frames")
        return frames(argc > 3 && !std::strcmp(argv[2], "--runs") ? std::max(1, std::atoi(argv[3])) : 20);
    auto delegate = std::make_shared<BenchDelegate>();
    delegate->mode = mode;
    if (mode == "video") {
        if (argc < 3)
            return 2;
        delegate->file = argv[2];
        delegate->seconds = argc > 4 && !std::strcmp(argv[3], "--stop") ? std::atof(argv[4]) : 0;
    } else if (argc > 2) {
        delegate->seconds = std::atof(argv[2]);
    }
    int status = Application::shared().run({}, delegate);
    if (delegate->player) {
        auto statistics = delegate->player->statistics();
        std::printf("pictures shown %d, dropped %d\n", statistics.framesPresented, statistics.framesDropped);
        delegate->player->reset();
    }
    return status;
}

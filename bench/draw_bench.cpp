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
//   grid SECONDS [--tile-posters]
//                              an SDL window (scale 2) with a category grid: 500 poster tiles in three
//                              columns (300 × 420 photo-like pictures, two lines of text under each)
//                              under a navigation bar and over a translucent tab bar, scrolled down
//                              and up by the program at the display's rate; prints frames shown per
//                              second, main-thread CPU per frame and the worst frame, over SECONDS
//                              counted from a second after the window is up. --tile-posters: the
//                              pictures made at the tiles' pixel size instead
//   home SECONDS [--tile-posters]
//                              the same with a home page: a banner over rows of three posters with a
//                              section title each
//   category SECONDS           the app's own category grid: 500 of its poster cells
//                              (KSBRecommendCollectionCell, name and caption over each poster) in
//                              its three-column layout, the posters already in the image loader's
//                              memory cache at the tiles' size
//   page SECONDS               the app's real category page (ClassDetailsViewController in a
//                              navigation controller) on a devserver of its own whose list is 500
//                              videos, each with a 300 × 420 PNG poster of its own: the posters
//                              come over HTTP into an empty picture cache and are decoded as they
//                              come into view; measured from a second after the list is in
//   bare SECONDS               a bare paced window: the same window and bars over a scroll view of
//                              plain bands as long as the grid, no cells: what the loop and the
//                              display give with next to nothing to draw
//   --wheel[=RATE] (grid, home, category, page, bare)
//                              scrolled by the mouse wheel instead: a thread of its own sends the
//                              window wheel events RATE times a second (125, a USB mouse's rate), as
//                              the window system hands them over, at the same speed
//   --fast-wheel[=NOTCHES]     a wheel spun fast: NOTCHES (480) whole notches 8 ms apart, about two
//                              a frame; measured from the first notch to the last (SECONDS unused)
//   --drag                     a finger dragging the content at the timer's speed, never lifted
//   --glide                    a flick every second, the content gliding in between
// Every scrolled page also prints its frames on time: of the frames shown, the share that came one
// refresh after the frame before (within a millisecond).
// The SDL modes open a real window: run them under a display (Xvfb in bench/compare-drawing.sh).

#include "bench/poster_catalogue.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Timer.h"
#include "kit/base/Value.h"
#include "kit/media/MediaPlayer.h"
#include "kit/net/ReachabilityMonitor.h"
#include "kit/services/ImageLoader.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SdlBackend.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/VideoView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "src/app/AppEnvironment.h"
#include "src/browse/ClassDetailsViewController.h"
#include "src/browse/KSBRecommendCollectionCell.h"
#include "src/browse/PosterGrid.h"

#include <cairo.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using namespace kit;
namespace fs = std::filesystem;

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

// Seconds of CPU the calling thread used so far.
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// A picture that costs what a photo costs to draw: smooth shading, a few shapes and grain, opaque.
Image photoLikePicture(int width, int height, unsigned seed)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    unsigned state = seed * 2654435761u + 1;
    auto random = [&state] {
        state = state * 1664525u + 1013904223u;
        return (state >> 24) & 0xff;
    };
    double cx = width * (0.3 + (seed % 5) * 0.1), cy = height * (0.3 + (seed % 3) * 0.2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            double d = std::hypot(x - cx, y - cy) / width;
            double glow = std::max(0.0, 1 - d * 1.6);
            int grain = static_cast<int>(random() % 24) - 12;
            auto channel = [&](double base) { return static_cast<std::uint8_t>(std::clamp(base + grain, 0.0, 255.0)); };
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = channel(60 + 120 * v + 60 * glow + (seed * 37) % 50);      // blue
            p[1] = channel(40 + 90 * u + 100 * glow + (seed * 53) % 60);      // green
            p[2] = channel(90 + 80 * (1 - v) + 80 * glow + (seed * 71) % 70); // red
            p[3] = 255;
        }
    }
    return Image::fromPixels(width, height, width * 4, pixels, 1);
}

// The posters the tiles show: 300 × 420 pictures, or pictures made at `tilePixels` when given.
std::vector<Image> makePosters(std::optional<Size> tilePixels)
{
    constexpr int kDistinct = 24;
    std::vector<Image> posters;
    for (int i = 0; i < kDistinct; ++i) {
        if (!tilePixels) {
            posters.push_back(photoLikePicture(300, 420, i));
            continue;
        }
        Image made = photoLikePicture(static_cast<int>(std::lround(tilePixels->width)),
            static_cast<int>(std::lround(tilePixels->height)), i);
        auto* data = cairo_image_surface_get_data(made.surface());
        int stride = cairo_image_surface_get_stride(made.surface());
        posters.push_back(Image::fromPixels(made.pixelWidth(), made.pixelHeight(), stride,
            { data, static_cast<std::size_t>(stride) * made.pixelHeight() }, Screen::main().scale()));
    }
    return posters;
}

constexpr double kTileWidth = (320 - 25) / 3.0;
constexpr double kPosterHeight = kTileWidth * 1.33;

// A poster with its two lines of text, as the grid's and the home page's tiles show them.
struct PosterTile {
    std::shared_ptr<ImageView> poster;
    std::shared_ptr<Label> title;
    std::shared_ptr<Label> detail;

    PosterTile(View& parent, Point origin)
        : poster(ImageView::make(Rect { origin.x, origin.y, kTileWidth, kPosterHeight }))
        , title(makeLabel({ origin.x, origin.y + kPosterHeight + 2, kTileWidth, 15 }, "", 13, Color::blackColor()))
        , detail(makeLabel({ origin.x, origin.y + kPosterHeight + 17, kTileWidth, 13 }, "", 11, Color::grayColor()))
    {
        parent.addSubview(poster);
        parent.addSubview(title);
        parent.addSubview(detail);
    }

    void show(const Image& image, int number)
    {
        poster->setImage(image);
        title->setText("影片名称 " + std::to_string(number + 1));
        detail->setText("更新至第" + std::to_string(number % 40 + 1) + "集");
    }
};

class PosterCell : public CollectionViewCell {
public:
    PosterCell()
        : tile(*contentView(), { 0, 0 })
    {
        setBackgroundColor(Color::whiteColor());
    }
    PosterTile tile;
};

// A home page row: a section title over three posters.
class SectionCell : public TableViewCell {
public:
    static constexpr double kHeight = 30 + kPosterHeight + 36;
    SectionCell()
        : TableViewCell(Style::Default, "section")
        , heading(makeLabel({ 10, 6, 200, 20 }, "", 15, Color::blackColor()))
    {
        setBackgroundColor(Color::whiteColor());
        contentView()->addSubview(heading);
        for (int i = 0; i < 3; ++i)
            tiles.emplace_back(*contentView(), Point { 5 + i * (kTileWidth + 5), 30 });
    }
    std::shared_ptr<Label> heading;
    std::vector<PosterTile> tiles;
};

// What moves a page: a timer setting the offset at the display's rate, or events from a thread of
// the program's own, as the window system hands them over: a slow wheel (fractions of a notch), a
// fast one (whole notches 8 ms apart), a dragging finger, flicks.
enum class Motion { Timer, Wheel, FastWheel, Drag, Glide };

// The videos of the app's category grid, as a reply lists them: names of one line and of two.
kit::Value categoryVideo(int number, const std::string& picture)
{
    std::string name = number % 3 ? "影片名称 " + std::to_string(number + 1)
                                  : "一部名字很长的电视剧 第" + std::to_string(number % 9 + 1) + "季";
    return kit::Dictionary { { "Id", number + 1 }, { "Name", name }, { "Picture", picture },
        { "Score", std::to_string(number % 10) + ".5" } };
}

// A page that scrolls: a grid of 500 posters (the bench's own cells or the app's), a home page of
// rows, or plain bands; bars over it.
class ScrollBench : public ApplicationDelegate, public CollectionViewDataSource, public TableViewDataSource {
public:
    std::string mode;
    double seconds { 20 };
    bool tilePosters { false };
    Motion motion { Motion::Timer };
    // Wheel events a second for the slow wheel.
    double wheelRate { 125 };
    // Whole notches the fast wheel turns.
    int notches { 480 };
    SdlBackend* backend { nullptr };

    bool didFinishLaunching(Application&, const LaunchOptions&) override
    {
        window = Window::make();
        backend->setFrameObserver([this] { framePresented(); });
        if (mode == "page") {
            openCategoryPage();
            return true;
        }
        auto page = ViewController::make();
        window->setRootViewController(page);
        page->view()->setBackgroundColor(Color::whiteColor());
        window->makeKeyAndVisible();
        Size tile { kTileWidth * Screen::main().scale(), kPosterHeight * Screen::main().scale() };
        if (mode == "grid" || mode == "home")
            posters = makePosters(tilePosters ? std::optional(tile) : std::nullopt);
        scroller = makePage();
        page->view()->addSubview(scroller);
        addBars(*page->view());
        startMoving();
        return true;
    }

    int numberOfItemsInSection(CollectionView&, int) override { return kItems; }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& grid, const IndexPath& path) override
    {
        if (mode == "category") {
            auto cell = std::static_pointer_cast<KSBRecommendCollectionCell>(
                grid.dequeueReusableCell(KSBRecommendCollectionCell::kReuseIdentifier));
            cell->collectionView()->setDataVideoInfoWithInfo(KSBVideoInfoModel::initWithDict(videos[path.row]));
            return cell;
        }
        auto cell = std::static_pointer_cast<PosterCell>(grid.dequeueReusableCell("poster"));
        cell->tile.show(posters[path.row % posters.size()], path.row);
        return cell;
    }
    int numberOfRowsInSection(TableView&, int) override { return 60; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& path) override
    {
        auto cell = std::static_pointer_cast<SectionCell>(table.dequeueReusableCell("section"));
        cell->heading->setText(path.row % 2 ? "电视剧" : "电影");
        for (int i = 0; i < 3; ++i)
            cell->tiles[i].show(posters[(path.row * 3 + i) % posters.size()], path.row * 3 + i);
        return cell;
    }

    static constexpr int kItems = 500;

private:
    static constexpr double kSettling = 1;
    static constexpr double kStep = 1.0 / 60;

    // Measured from a second on, moved by the timer or by events from the driver's thread.
    void startMoving()
    {
        Timer::schedule(kSettling, false, [this](Timer&) { startMeasuring(); });
        if (motion == Motion::Timer)
            ticker = Timer::schedule(kStep, true, [this](Timer&) { step(); });
        else
            driver = std::jthread([this](std::stop_token stop) { drive(stop); });
    }

    // The app's own category page in a navigation controller, as the category list opens it; it
    // asks the server for its filters and its list, and its grid moves once the list is in.
    void openCategoryPage()
    {
        categoryPage = std::make_shared<ClassDetailsViewController>();
        categoryPage->setTitile("电影");
        categoryPage->setId(kit::Value(1));
        window->setRootViewController(NavigationController::make(categoryPage));
        window->makeKeyAndVisible();
        listWaited = Timer::schedule(0.05, true, [this](Timer& timer) {
            const auto& grid = categoryPage->collectionview();
            if (!grid || categoryPage->dataAry().size() < static_cast<std::size_t>(kItems))
                return;
            timer.invalidate();
            scroller = grid;
            startMoving();
        });
    }
    // Points per step: a brisk scroll, in fractions of a pixel as a glide gives them.
    static constexpr double kSpeed = 7.3;
    // Points the window moves the content for one notch.
    static constexpr double kPointsPerNotch = 40;
    // The fast wheel's notches come this far apart (a USB mouse's rate).
    static constexpr double kNotchGap = 0.008;
    // A frame on time comes one refresh after the frame before, give or take this.
    static constexpr double kOnTimeTolerance = 0.001;

    std::shared_ptr<ScrollView> makePage()
    {
        if (mode == "home")
            return makeHome();
        if (mode == "bare")
            return makeBands();
        return mode == "category" ? makeCategoryGrid() : makeGrid();
    }

    std::shared_ptr<ScrollView> makeGrid()
    {
        auto layout = CollectionViewFlowLayout::make();
        layout->setItemSize({ kTileWidth, kPosterHeight + 32 });
        layout->setMinimumLineSpacing(10);
        layout->setMinimumInteritemSpacing(5);
        layout->setSectionInset({ 5, 5, 5, 5 });
        auto grid = CollectionView::make({ 0, 0, 320, 568 }, layout);
        grid->setBackgroundColor(Color::rgb(240, 240, 240));
        grid->registerCell("poster", [] { return std::make_shared<PosterCell>(); });
        grid->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(self()));
        return grid;
    }

    // The app's grid as the category page builds it, its posters in the loader's memory cache at
    // the size the tiles ask for.
    std::shared_ptr<ScrollView> makeCategoryGrid()
    {
        cachePosters();
        auto grid = CollectionView::make({ 0, 0, 320, 568 }, PosterGrid::layout(PosterGrid::threeColumnItem()));
        grid->setBackgroundColor(Color::whiteColor());
        grid->registerCell(KSBRecommendCollectionCell::kReuseIdentifier,
            [] { return std::make_shared<KSBRecommendCollectionCell>(); });
        grid->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(self()));
        return grid;
    }

    void cachePosters()
    {
        constexpr int kDistinct = 24;
        const double scale = Screen::main().scale();
        const Size shown = KSBViewMovie::make({ { 0, 0 }, PosterGrid::threeColumnItem() })->imageView()->bounds().size;
        const PixelCover cover { static_cast<int>(std::ceil(shown.width * scale - 1e-6)),
            static_cast<int>(std::ceil(shown.height * scale - 1e-6)) };
        auto madeAt = makePosters(Size { double(cover.width), double(cover.height) });
        for (int i = 0; i < kItems; ++i) {
            std::string url = "http://127.0.0.1:9/poster/" + std::to_string(i % kDistinct) + ".jpg";
            if (i < kDistinct)
                ImageLoader::shared().cache().storeInMemory(url, cover, { madeAt[i], {} });
            videos.push_back(categoryVideo(i, url));
        }
    }

    std::shared_ptr<ScrollView> makeHome()
    {
        auto table = TableView::make({ 0, 0, 320, 568 });
        table->setRowHeight(SectionCell::kHeight);
        table->setSeparatorStyle(TableView::SeparatorStyle::None);
        auto banner = ImageView::make(photoLikePicture(640, 300, 99));
        banner->setFrame({ 0, 0, 320, 150 });
        table->setTableHeaderView(banner);
        table->registerCell("section", [] { return std::make_shared<SectionCell>(); });
        table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self()));
        return table;
    }

    // As long as the grid, a band of plain colour for each of its rows.
    std::shared_ptr<ScrollView> makeBands()
    {
        constexpr double kRow = kPosterHeight + 32 + 10;
        constexpr int kRows = (kItems + 2) / 3;
        auto bands = ScrollView::make({ 0, 0, 320, 568 });
        bands->setContentSize({ 320, kRows * kRow + 10 });
        for (int row = 0; row < kRows; ++row) {
            auto band = View::make({ 5, 5 + row * kRow, 310, kRow - 10 });
            band->setBackgroundColor(row % 2 ? Color::rgb(220, 225, 230) : Color::rgb(200, 210, 220));
            bands->addSubview(band);
        }
        return bands;
    }

    std::shared_ptr<ScrollBench> self()
    {
        return std::static_pointer_cast<ScrollBench>(Application::shared().delegate());
    }

    // A navigation bar over the top and a translucent tab bar over the bottom; the content
    // scrolls under both.
    void addBars(View& page)
    {
        scroller->setContentInset({ 64, 0, 49, 0 });
        scroller->setContentOffset({ 0, -64 });
        auto bar = View::make({ 0, 0, 320, 64 });
        bar->setBackgroundColor(Color::rgb(0, 161, 141));
        bar->addSubview(makeLabel({ 60, 30, 200, 24 }, mode == "home" ? "推荐" : "电影", 18, Color::whiteColor()));
        page.addSubview(bar);
        auto tabs = View::make({ 0, 519, 320, 49 });
        tabs->setBackgroundColor(Color::rgb(245, 245, 245).withAlpha(0.9));
        const char* names[] = { "推荐", "分类", "直播", "我的" };
        for (int i = 0; i < 4; ++i) {
            auto button = Button::make(Button::Type::Custom, { i * 80.0, 0, 80, 49 });
            button->setTitle(names[i]);
            button->setTitleColor(Color::grayColor());
            tabs->addSubview(button);
        }
        page.addSubview(tabs);
    }

    void step()
    {
        Point offset = scroller->contentOffset();
        double low = scroller->minimumContentOffset().y, high = scroller->maximumContentOffset().y;
        double next = offset.y + direction * kSpeed;
        if (next >= high || next <= low) {
            next = std::clamp(next, low, high);
            direction = -direction;
        }
        scroller->setContentOffset({ offset.x, next });
    }

    // Off the main thread, as the window system hands events over: they come in whenever this
    // thread runs, not on the loop's timers.
    void drive(const std::stop_token& stop)
    {
        switch (motion) {
        case Motion::Wheel:
            return turnWheel(stop, kSpeed / kStep / wheelRate / kPointsPerNotch, 1 / wheelRate, -1);
        case Motion::FastWheel:
            while (!measuringStarted && !stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return turnWheel(stop, 1, kNotchGap, notches);
        case Motion::Drag:
            return drag(stop);
        case Motion::Glide:
            return flick(stop);
        case Motion::Timer:
            return;
        }
    }

    // `amount` of a notch every `gap` seconds, `count` times (-1: until stopped), down to the end
    // and back (the main thread turns the direction round).
    void turnWheel(const std::stop_token& stop, double amount, double gap, int count)
    {
        auto next = std::chrono::steady_clock::now();
        for (int sent = 0; sent != count && !stop.stop_requested(); ++sent) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(gap));
            std::this_thread::sleep_until(next);
            SDL_Event event {};
            event.type = SDL_MOUSEWHEEL;
            event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            // Wheel up moves the content back towards its start.
            event.wheel.preciseY = static_cast<float>(-wheelDirection.load() * amount);
            event.wheel.mouseX = 320;
            event.wheel.mouseY = 568;
            SDL_PushEvent(&event);
        }
    }

    // A mouse event at window pixel (x, y).
    static void press(Uint32 type, double x, double y)
    {
        SDL_Event event {};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = static_cast<Sint32>(std::lround(x));
            event.motion.y = static_cast<Sint32>(std::lround(y));
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = static_cast<Sint32>(std::lround(x));
            event.button.y = static_cast<Sint32>(std::lround(y));
        }
        SDL_PushEvent(&event);
    }

    // One finger down near the bottom (above the tab bar), moving up at the timer's speed for as
    // long as the run lasts (past the window's edge: the drag follows it there).
    void drag(const std::stop_token& stop)
    {
        const double scale = Screen::main().scale();
        double y = 500 * scale;
        press(SDL_MOUSEBUTTONDOWN, 160 * scale, y);
        auto next = std::chrono::steady_clock::now();
        while (!stop.stop_requested()) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(kNotchGap));
            std::this_thread::sleep_until(next);
            y -= kSpeed / kStep * kNotchGap * scale;
            press(SDL_MOUSEMOTION, 160 * scale, y);
        }
    }

    // Every second a flick of 200 points in 64 ms, up the window: the content glides off at about
    // 3,000 points a second and slows down until the next flick catches it.
    void flick(const std::stop_token& stop)
    {
        constexpr int kMoves = 4;
        constexpr double kMovePoints = 50;
        const double scale = Screen::main().scale();
        auto next = std::chrono::steady_clock::now();
        auto wait = [&](double seconds) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(seconds));
            std::this_thread::sleep_until(next);
        };
        while (!stop.stop_requested()) {
            double y = 450 * scale;
            press(SDL_MOUSEBUTTONDOWN, 160 * scale, y);
            for (int move = 0; move < kMoves; ++move) {
                wait(kStep);
                y -= kMovePoints * scale;
                press(SDL_MOUSEMOTION, 160 * scale, y);
            }
            press(SDL_MOUSEBUTTONUP, 160 * scale, y);
            wait(1 - kMoves * kStep);
        }
    }

    void followWheel()
    {
        double y = scroller->contentOffset().y;
        if (y >= scroller->maximumContentOffset().y)
            wheelDirection = -1;
        else if (y <= scroller->minimumContentOffset().y)
            wheelDirection = 1;
    }

    void startMeasuring()
    {
        measuring = true;
        measuringStarted = true;
        framesAtStart = backend->framesDrawn();
        cpuAtStart = threadCpuSeconds();
        startedAt = now();
        lastFrameAt = startedAt;
        // The fast wheel is measured over its notches, and the frame the last one brings.
        double span = motion == Motion::FastWheel ? notches * kNotchGap + kStep : seconds;
        Timer::schedule(span, false, [this](Timer&) { report(); });
    }

    void framePresented()
    {
        if (!scroller)
            return;
        if (motion == Motion::Wheel || motion == Motion::FastWheel)
            followWheel();
        if (!measuring)
            return;
        double at = now();
        worstFrame = std::max(worstFrame, at - lastFrameAt);
        if (std::abs(at - lastFrameAt - kStep) <= kOnTimeTolerance)
            ++framesOnTime;
        lastFrameAt = at;
    }

    std::string motionName() const
    {
        switch (motion) {
        case Motion::Timer:
            return "";
        case Motion::Wheel:
            return " (wheel, " + std::to_string(std::lround(wheelRate)) + " events/s)";
        case Motion::FastWheel:
            return " (fast wheel, " + std::to_string(notches) + " notches 8 ms apart)";
        case Motion::Drag:
            return " (drag)";
        case Motion::Glide:
            return " (glide)";
        }
        return "";
    }

    void report()
    {
        double elapsed = now() - startedAt;
        int frames = backend->framesDrawn() - framesAtStart;
        double cpu = threadCpuSeconds() - cpuAtStart;
        if (categoryPage)
            reportPosters();
        std::printf("%s%s%s: %.1f frames/s, %.0f %% on time, main-thread CPU %.2f ms/frame, worst frame %.1f ms "
                    "(%d frames in %.2f s)\n",
            mode.c_str(), tilePosters ? " (posters at tile size)" : "", motionName().c_str(), frames / elapsed,
            frames ? 100.0 * framesOnTime / frames : 0.0, frames ? cpu * 1000 / frames : 0.0, worstFrame * 1000, frames,
            elapsed);
        if (ticker)
            ticker->invalidate();
        driver.request_stop();
        Application::shared().terminate();
    }

    // How many of the cells on screen show their poster yet (the rest the placeholder): the
    // posters did come over HTTP.
    void reportPosters()
    {
        const auto cells = categoryPage->collectionview()->visibleCells();
        const auto shown = std::ranges::count_if(cells, [](const auto& cell) {
            const auto& tile = std::static_pointer_cast<KSBRecommendCollectionCell>(cell)->collectionView();
            return tile->imageView()->image().name() != KSBViewMovie::kPlaceholder;
        });
        std::printf("posters shown at the end: %zd of %zu cells on screen\n", static_cast<std::ptrdiff_t>(shown),
            cells.size());
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> scroller;
    std::shared_ptr<Timer> ticker;
    std::shared_ptr<ClassDetailsViewController> categoryPage;
    std::shared_ptr<Timer> listWaited;
    std::atomic<int> wheelDirection { 1 };
    std::atomic<bool> measuringStarted { false };
    std::vector<Image> posters;
    kit::Array videos;
    double direction { 1 };
    bool measuring { false };
    int framesAtStart { 0 };
    int framesOnTime { 0 };
    double cpuAtStart { 0 };
    double startedAt { 0 };
    double lastFrameAt { 0 };
    double worstFrame { 0 };
    // Last: stopped and joined before what it reads goes.
    std::jthread driver;
};

// What the real category page meets: a home folder of its own, without pictures cached, and a
// devserver whose category list is one page of ScrollBench::kItems videos, each with its own
// 300 × 420 photo-like PNG poster (made once into a folder under the temporary folder and kept).
class PageServer {
public:
    PageServer()
    {
        const fs::path temporary = fs::temp_directory_path();
        char pattern[] = "nv-page-bench-XXXXXX";
        std::string home = (temporary / pattern).string();
        if (!::mkdtemp(home.data()))
            return;
        m_home = home;
        ::setenv("NURRIVIDEO_HOME", m_home.c_str(), 1);
        const fs::path media = temporary / "nurrivideo-bench-posters";
        const bool made = postercatalogue::makePosters(media, ScrollBench::kItems, [](int number) {
            Image poster = photoLikePicture(300, 420, static_cast<unsigned>(number));
            return cairo_surface_reference(poster.surface());
        });
        if (!made || !postercatalogue::makeCatalogue(m_home / "catalogue", NV_DEVSERVER_DATA_DIR, ScrollBench::kItems))
            return;
        m_server.emplace(NV_DEVSERVER_BINARY, m_home / "catalogue", media);
        kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::WiFi);
    }
    ~PageServer()
    {
        m_server.reset();
        std::error_code error;
        if (!m_home.empty())
            fs::remove_all(m_home, error);
    }
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    bool ready() const { return m_server && m_server->listening(); }

private:
    fs::path m_home;
    std::optional<postercatalogue::Server> m_server;
};

// Runs a scroll benchmark in a window of its own (scale 2, the phone's pixels).
int scrolling(const std::string& mode, double seconds, const std::vector<std::string>& flags)
{
    auto bench = std::make_shared<ScrollBench>();
    bench->mode = mode;
    bench->seconds = seconds;
    bench->tilePosters = std::ranges::count(flags, "--tile-posters") > 0;
    for (const auto& flag : flags) {
        if (flag == "--wheel" || flag.starts_with("--wheel=")) {
            bench->motion = Motion::Wheel;
            if (flag.size() > 8)
                bench->wheelRate = std::max(1.0, std::strtod(flag.c_str() + 8, nullptr));
        } else if (flag == "--fast-wheel" || flag.starts_with("--fast-wheel=")) {
            bench->motion = Motion::FastWheel;
            if (flag.size() > 13)
                bench->notches = static_cast<int>(std::max(1L, std::strtol(flag.c_str() + 13, nullptr, 10)));
        } else if (flag == "--drag") {
            bench->motion = Motion::Drag;
        } else if (flag == "--glide") {
            bench->motion = Motion::Glide;
        }
    }
    std::optional<PageServer> server;
    if (mode == "page") {
        server.emplace();
        if (!server->ready())
            return 1;
    }
    SdlBackend backend(2.0);
    bench->backend = &backend;
    auto& application = Application::shared();
    if (server)
        AppEnvironment::connect(application, false);
    application.setDelegate(bench);
    RunLoop::main().post([&application] { application.launch(); });
    int status = backend.run();
    application.setDelegate(nullptr);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
            "usage: nurrivideo-draw-bench frames [--runs N] | spinner S | idle S | video FILE [--stop S] |\n"
            "                             grid S [--tile-posters] [MOTION] | home S [...] | category S [MOTION] |\n"
            "                             page S [MOTION] | bare S [MOTION], MOTION: --wheel[=RATE] | "
            "--fast-wheel[=NOTCHES] | --drag | "
            "--glide\n");
        return 2;
    }
    std::string mode = argv[1];
    RunLoop::main().bindToCurrentThread();
    if (mode == "frames")
        return frames(argc > 3 && !std::strcmp(argv[2], "--runs")
                ? static_cast<int>(std::max(1L, std::strtol(argv[3], nullptr, 10)))
                : 20);
    if (mode == "grid" || mode == "home" || mode == "category" || mode == "bare" || mode == "page")
        return scrolling(mode, argc > 2 ? std::strtod(argv[2], nullptr) : 10,
            std::vector<std::string>(argv + std::min(argc, 3), argv + argc));
    auto delegate = std::make_shared<BenchDelegate>();
    delegate->mode = mode;
    if (mode == "video") {
        if (argc < 3)
            return 2;
        delegate->file = argv[2];
        delegate->seconds = argc > 4 && !std::strcmp(argv[3], "--stop") ? std::strtod(argv[4], nullptr) : 0;
    } else if (argc > 2) {
        delegate->seconds = std::strtod(argv[2], nullptr);
    }
    int status = Application::shared().run({}, delegate);
    if (delegate->player) {
        auto statistics = delegate->player->statistics();
        std::printf("pictures shown %d, dropped %d\n", statistics.framesPresented, statistics.framesDropped);
        delegate->player->reset();
    }
    return status;
}

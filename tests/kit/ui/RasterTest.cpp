/*
 * Checks that cells kept as pixels (layers set to rasterize) let the renderer show the same
 * picture as a fresh drawing, and that the kept pixels are drawn only when needed. Page builds a
 * window holding a flow-layout grid of TileCell items, fed by Tiles, under a translucent bar.
 * CountingView's shared counter shows how often cells actually draw. compare measures a surface
 * against Renderer::renderWindow. Each frame is laid out first; drawKeptAhead may then read the
 * window's damage without taking it, and redraw takes it.
 */
#include "UiTest.h"
#include "WindowSurface.h"

#include "kit/ui/Application.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Painter.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace kit;

namespace {

// A picture with grain in every pixel: any resampling or misplacement shows.
Image grainyPicture(int width, int height, unsigned seed)
{
    // Four bytes per pixel with no padding, matching the stride of width * 4 passed to fromPixels
    // below.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    unsigned state = seed + 1;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // A linear congruential step: red and green come from its top bytes, so neighbouring
        // pixels differ in value.
        state = state * 1664525u + 1013904223u;
        pixels[i] = static_cast<std::uint8_t>(state >> 24);
        pixels[i + 1] = static_cast<std::uint8_t>(state >> 16);
        // Blue follows the byte index and wraps through the uint8_t cast; for example, i = 40
        // gives 56.
        pixels[i + 2] = static_cast<std::uint8_t>(i * 7 / 5);
        pixels[i + 3] = 255;
    }
    return Image::fromPixels(width, height, width * 4, pixels, 1);
}

// Counts how often it draws.
class CountingView : public View {
public:
    using View::View;
    // Shared by every CountingView and never reset, so the tests read it before acting and compare
    // differences.
    static inline int draws = 0;

protected:
    void draw(Painter& painter) override
    {
        ++draws;
        // Every draw paints the same bar, so a cell drawn from kept pixels and one drawn afresh
        // should look alike.
        painter.fillRect({ 2, 2, 10, 3 }, Color::rgb(200, 30, 30));
    }
};

class TileCell : public CollectionViewCell {
public:
    TileCell()
    {
        setBackgroundColor(Color::whiteColor());
        // The width of 98 + 1/3 matches the layout's item width, so the poster's right edge falls
        // between pixels.
        poster->setFrame({ 0, 0, 98 + 1.0 / 3, 120 });
        title->setFrame({ 0, 122, 98, 16 });
        marker->setFrame({ 0, 140, 40, 8 });
        for (auto view : std::initializer_list<std::shared_ptr<View>> { poster, title, marker })
            contentView()->addSubview(view);
    }
    // These members are initialised before the constructor body runs, so the constructor can lay
    // them out and add them.
    std::shared_ptr<ImageView> poster { ImageView::make() };
    std::shared_ptr<Label> title { Label::make() };
    std::shared_ptr<CountingView> marker { std::make_shared<CountingView>() };
};

class Tiles : public CollectionViewDataSource {
public:
    // reloadData reads count and prefix on each call, so the tests change them to replace or
    // remove content.
    int count { 90 };
    std::string prefix { "影片" };
    // Items cycle through these by item % 3; the 30 × 40 picture is smaller than the poster and
    // gets scaled up.
    std::vector<Image> pictures { grainyPicture(120, 168, 1), grainyPicture(120, 168, 2), grainyPicture(30, 40, 3) };

    int numberOfItemsInSection(CollectionView&, int) override { return count; }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& grid, const IndexPath& path) override
    {
        // The cast relies on the "tile" factory registered in Page, which only makes TileCell
        // objects.
        auto cell = std::static_pointer_cast<TileCell>(grid.dequeueReusableCell("tile"));
        cell->poster->setImage(pictures[path.item() % pictures.size()]);
        cell->title->setText(prefix + " " + std::to_string(path.item()));
        return cell;
    }
};

// A grid of tiles whose x positions fall between pixels, under a translucent bar; its cells kept
// as pixels or drawn afresh each time.
struct Page {
    std::shared_ptr<Window> window { Window::make() };
    std::shared_ptr<Tiles> tiles { std::make_shared<Tiles>() };
    std::shared_ptr<CollectionView> grid;
    std::shared_ptr<View> bar { View::make({ 0, 0, 320, 64 }) };

    explicit Page(bool keepCells)
    {
        window->makeKeyAndVisible();
        window->setBackgroundColor(Color::whiteColor());
        auto layout = CollectionViewFlowLayout::make();
        // Within the 310 points left between the insets, three items take 3 × 98.33 + 2 × 5 = 305,
        // so each row holds three cells.
        layout->setItemSize({ 98 + 1.0 / 3, 150 });
        layout->setMinimumLineSpacing(10);
        layout->setMinimumInteritemSpacing(5);
        layout->setSectionInset({ 5, 5, 5, 5 });
        grid = CollectionView::make({ 0, 0, 320, 568 }, layout);
        grid->setBackgroundColor(Color::rgb(235, 235, 235));
        grid->registerCell("tile", [keepCells] {
            auto cell = std::make_shared<TileCell>();
            // With keepCells false, every cell is drawn afresh each frame; this is the reference
            // the kept page is checked against.
            cell->layer().setShouldRasterize(keepCells);
            return cell;
        });
        grid->setDataSource(tiles);
        // The top inset of 64 and the offset of −64 start the first row just below the 64-point
        // bar.
        grid->setContentInset({ 64, 0, 0, 0 });
        window->addSubview(grid);
        bar->setBackgroundColor(Color::rgb(0, 150, 136).withAlpha(0.7));
        auto heading = Label::make({ 100, 30, 120, 24 });
        heading->setText("分类");
        bar->addSubview(heading);
        window->addSubview(bar);
        grid->setContentOffset({ 0, -64 });
        window->layoutIfNeeded();
    }

    std::shared_ptr<TileCell> cell(int item)
    {
        return std::static_pointer_cast<TileCell>(grid->cellForItem(IndexPath::forItem(item, 0)));
    }
};

// The largest difference of one channel between the two, and how many pixels differ at all.
struct Difference {
    int largest { 0 };
    int pixels { 0 };
};

// The width and height come from kept, so fresh must be at least as large as the window's surface.
Difference compare(cairo_surface_t* kept, const Image& fresh)
{
    // Flushes cairo's pending drawing so the data read below holds the latest pixels.
    cairo_surface_flush(kept);
    int width = cairo_image_surface_get_width(kept), height = cairo_image_surface_get_height(kept);
    int strideA = cairo_image_surface_get_stride(kept), strideB = cairo_image_surface_get_stride(fresh.surface());
    const unsigned char* a = cairo_image_surface_get_data(kept);
    const unsigned char* b = cairo_image_surface_get_data(fresh.surface());
    Difference difference;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int largest = 0;
            for (int c = 0; c < 4; ++c)
                largest = std::max(largest, std::abs(a[y * strideA + x * 4 + c] - b[y * strideB + x * 4 + c]));
            difference.largest = std::max(difference.largest, largest);
            // A pixel counts once, however many of its channels differ.
            difference.pixels += largest > 0;
        }
    }
    return difference;
}

} // namespace

class RasterTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Applies to every test in the fixture, and is set before any Page is built.
        Application::shared().setStatusBarHidden(true);
    }

    void keptCellsDrawWhatAFreshDrawingShows(bool ahead);
};

// The window drawn as the backend draws it (only the damaged parts, into the surface kept from
// the frame before, with the cells' kept pixels, drawn ahead of the frame or in it) must show
// what a fresh drawing of the same page without kept cells shows, step after step of a scroll
// that lands between pixels, whatever changes on the way.
TEST_F(RasterTest, KeptCellsDrawWhatAFreshDrawingShows)
{
    for (bool ahead : { false, true })
        keptCellsDrawWhatAFreshDrawingShows(ahead);
}

void RasterTest::keptCellsDrawWhatAFreshDrawingShows(bool ahead)
{
    // Both pages get the same steps. One surface persists across them, so each redraw paints only
    // the damage on top of the previous frame.
    Page kept(true), fresh(false);
    auto surface = makeWindowSurface();
    struct Step {
        double offset;
        const char* change;
        std::function<void(Page&)> apply;
        // Advanced after the step's change, so the 0.4-second fade is half done at 0.2 and over
        // after a further 0.3.
        double seconds { 0 }; // then on the clock
    };
    const Step steps[] = {
        { -64, "first frame", {} },
        { -56.7, "", {} },
        { -49.35, "", {} },
        { -12.125, "a visible cell's title changes",
            [](Page& page) { page.cell(4)->title->setText("第二个标题, longer"); } },
        { 3.3, "a visible cell's picture changes",
            [](Page& page) { page.cell(5)->poster->setImage(grainyPicture(60, 90, 9)); } },
        { 7.71, "a cell's subview fades, half-way",
            [](Page& page) { View::animate(0.4, [&] { page.cell(7)->poster->setAlpha(0.2); }); }, 0.2 },
        { 9.9, "the fade is over", {}, 0.3 },
        { 410.45, "far down: cells taken back from the pool", {} },
        { 402.2, "every cell reloaded with other content",
            [](Page& page) {
                page.tiles->prefix = "电视剧";
                page.grid->reloadData();
            } },
        { 30.6, "back up", {} },
        { 31.1, "items removed: cells gone back to the pool",
            [](Page& page) {
                page.tiles->count = 4;
                page.grid->reloadData();
            } },
        { -64, "", {} },
    };
    for (const Step& step : steps) {
        for (Page* page : { &kept, &fresh }) {
            // The change comes before the scroll so the offset is applied to content that is
            // already updated.
            if (step.apply)
                step.apply(*page);
            page->grid->setContentOffset({ 0, step.offset });
        }
        // The clock moves before layout so both pages lay out the animation at the same moment.
        loop().advance(step.seconds);
        kept.window->layoutIfNeeded();
        fresh.window->layoutIfNeeded();
        // damage() leaves the damage in place, so the redraw that follows still receives all of
        // it.
        if (ahead)
            Renderer::drawKeptAhead(surface.get(), *kept.window, kept.window->damage());
        Renderer::redraw(surface.get(), *kept.window, kept.window->takeDamage());
        Difference difference = compare(surface.get(), Renderer::renderWindow(*fresh.window));
        // Pictures resampled between pixels: the kept pixels sit a whole number of pixels from the
        // window's, and the filter's fixed-point weights round a shade differently there.
        EXPECT_LE(difference.largest, 3) << step.offset << " " << step.change << (ahead ? " (drawn ahead)" : "");
    }
}

TEST_F(RasterTest, ACellThatOnlyMovesIsNotDrawnAgain)
{
    // The counter is shared across both passes, so each pass takes its own baseline after its
    // first full frame.
    for (bool keepCells : { true, false }) {
        Page page(keepCells);
        auto surface = makeWindowSurface();
        Renderer::redraw(surface.get(), *page.window, page.window->takeDamage());
        int draws = CountingView::draws;
        // Small steps between pixels: no cell enters or leaves.
        for (double offset : { -63.3, -62.15, -60.4, -61.85 }) {
            page.grid->setContentOffset({ 0, offset });
            page.window->layoutIfNeeded();
            Renderer::redraw(surface.get(), *page.window, page.window->takeDamage());
        }
        if (keepCells)
            EXPECT_EQ(CountingView::draws, draws) << "copied, not drawn";
        else
            EXPECT_GE(CountingView::draws, draws + 4 * 9) << "drawn afresh: three rows each time";

        // Checks on single cells apply only when cells are kept.
        if (!keepCells)
            continue;
        // Only this cell's kept pixels are invalid, so only its marker draws again, which adds
        // one.
        page.cell(1)->marker->setNeedsDisplay();
        Renderer::redraw(surface.get(), *page.window, page.window->takeDamage());
        EXPECT_EQ(CountingView::draws, draws + 1) << "a change inside one cell draws that cell alone";
        // A rotated cell is drawn directly instead of from its kept pixels, which adds a second
        // draw.
        page.cell(2)->setTransform(AffineTransform::makeRotation(0.1));
        Renderer::redraw(surface.get(), *page.window, page.window->takeDamage());
        EXPECT_EQ(CountingView::draws, draws + 2) << "turned, it is drawn afresh";
        // Once straight, the cell is kept again; the scrolls after this add one draw in all, for
        // draws + 3.
        page.cell(2)->setTransform({});
        for (double offset : { -60.4, -59.9 }) {
            page.grid->setContentOffset({ 0, offset });
            page.window->layoutIfNeeded();
            Renderer::redraw(surface.get(), *page.window, page.window->takeDamage());
        }
        EXPECT_EQ(CountingView::draws, draws + 3) << "straight again, kept once drawn";
    }
}

// A row scrolled into view is drawn into its cells' kept pixels while the loop waits for the
// display, painting nothing on the window's surface; the frame then only copies them.
TEST_F(RasterTest, CellsScrolledIntoViewAreDrawnAheadAndTheFrameOnlyCopiesThem)
{
    Page page(true);
    auto surface = makeWindowSurface();
    Renderer::redraw(surface.get(), *page.window, page.window->takeDamage());
    // Taken after the first full frame, so only the rows that come into view count.
    const int before = CountingView::draws;

    // Scrolling 180 points from −64 brings one new row of three cells into view.
    page.grid->setContentOffset({ 0, 180 });
    page.window->layoutIfNeeded();
    // Copies stride × height bytes of the shown frame, to prove drawing ahead leaves the window
    // untouched.
    std::vector<unsigned char> shown(cairo_image_surface_get_data(surface.get()),
        cairo_image_surface_get_data(surface.get())
            + static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()))
                * cairo_image_surface_get_height(surface.get()));
    Renderer::drawKeptAhead(surface.get(), *page.window, page.window->damage());
    const int ahead = CountingView::draws;
    EXPECT_EQ(ahead - before, 3) << "the row that came into view, drawn ahead";
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), cairo_image_surface_get_data(surface.get())))
        << "the window's pixels stay as they were until the frame";
    // The new cells are kept now, so a second pass draws nothing.
    Renderer::drawKeptAhead(surface.get(), *page.window, page.window->damage());
    EXPECT_EQ(CountingView::draws, ahead) << "once";

    // This frame only copies the kept cells, so the counter stays where drawing ahead left it.
    Renderer::redraw(surface.get(), *page.window, page.window->takeDamage());
    EXPECT_EQ(CountingView::draws, ahead) << "the frame copies them";
    // A Page without kept cells, scrolled the same, gives the reference; the tolerance of 3 allows
    // for resampling between pixels.
    Page fresh(false);
    fresh.grid->setContentOffset({ 0, 180 });
    fresh.window->layoutIfNeeded();
    EXPECT_LE(compare(surface.get(), Renderer::renderWindow(*fresh.window)).largest, 3);
}

/*
 * Drives pull-to-refresh headers and load-more footers on a table and a grid inside a window,
 * using synthetic touches, scroll-wheel events and the test loop's clock. The fixture builds a
 * 30-row table with a header whose action counts refreshes, and each test attaches what else it
 * needs. The checks cover how often each action runs, the content offset and inset that keep a
 * header or footer in view while refreshing, and how `endRefreshing` and removal give those back.
 * Wheel tests show that a turning wheel acts as one drag until it pauses for
 * `ScrollView::kWheelPause`.
 */
#include "tests/kit/ui/UiTest.h"

#include "kit/services/RefreshControl.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/TableView.h"

using namespace kit;

namespace {

// `count` is public so that tests can grow the list and call reloadData; 30 rows at the 44-point
// height the footer tests assume put the content end at 1320.
class Rows : public TableViewDataSource {
public:
    int count { 30 };
    int numberOfRowsInSection(TableView&, int) override { return count; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath&) override { return TableViewCell::make(); }
};

// A grid with no items, used to show that a footer still loads more when there is no content to
// scroll.
class NoItems : public CollectionViewDataSource {
public:
    int numberOfItemsInSection(CollectionView&, int) override { return 0; }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView&, const IndexPath&) override { return nullptr; }
};

// Seconds for any slide, bounce or settling to end.
constexpr double kSettle = 3;

} // namespace

class RefreshControlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = makeWindow();
        rows = std::make_shared<Rows>();
        table = TableView::make({ 0, 0, 320, 440 });
        table->setDataSource(rows);
        window->addSubview(table);
        // The action runs synchronously when a refresh begins, so `refreshes` can be checked right
        // after the triggering call.
        header = RefreshControl::attachHeader(*table, [this] { ++refreshes; });
    }

    // A finger that pulls the list by `distance` (positive: down) and lets go without speed.
    void pull(double distance) { drag(*window, { 160, 220 - distance / 2 }, { 160, 220 + distance / 2 }, 10, 0.2); }

    std::shared_ptr<Window> window;
    std::shared_ptr<Rows> rows;
    std::shared_ptr<TableView> table;
    std::shared_ptr<RefreshControl> header;
    int refreshes { 0 };
};

TEST_F(RefreshControlTest, BeginningFromCodeRunsTheActionOnceAndShowsTheHeaderUntilTheEnd)
{
    // Starting from code runs the action at once, before any slide, and switches the label to its
    // refreshing text.
    header->beginRefreshing();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(header->stateLabel()->text(), "正在刷新...");
    loop().advance(kSettle);
    EXPECT_EQ(table->contentOffset().y, -RefreshControl::kHeaderHeight) << "the list slides down to show the header";

    // A second begin, and a 200-point pull, while already refreshing must both be ignored.
    header->beginRefreshing();
    pull(200);
    loop().advance(kSettle);
    EXPECT_EQ(refreshes, 1) << "while refreshing, neither code nor a pull runs the action again";
    EXPECT_EQ(table->contentOffset().y, -RefreshControl::kHeaderHeight);

    header->endRefreshing();
    loop().advance(kSettle);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(header->stateLabel()->text(), "下拉刷新");
    // A repeated end must not take the top inset away a second time; it stays 0 rather than going
    // negative.
    header->endRefreshing();
    EXPECT_EQ(table->contentInset().top, 0) << "ending twice gives nothing back twice";

    header->beginRefreshing();
    EXPECT_EQ(refreshes, 2);
}

// A reply quicker than the header's slide into view, before it starts moving or halfway: the list
// comes to rest at its top, not past it.
TEST_F(RefreshControlTest, AnEndDuringTheRevealSlideLeavesTheListAtRest)
{
    // Ends the refresh before the slide starts and again halfway through; both must settle at
    // offset 0 with no leftover inset.
    for (double elapsed : { 0.0, RefreshControl::kSlideDuration / 2 }) {
        header->beginRefreshing();
        loop().advance(elapsed);
        header->endRefreshing();
        loop().advance(kSettle);
        EXPECT_EQ(table->contentOffset().y, 0) << elapsed;
        EXPECT_EQ(table->contentInset().top, 0) << elapsed;
    }
}

TEST_F(RefreshControlTest, APullPastTheHeaderRefreshesWhenLetGo)
{
    // A 60-point pull released without speed does not reach the trigger and springs back without
    // running the action.
    pull(60);
    loop().advance(kSettle);
    EXPECT_EQ(refreshes, 0) << "a short pull springs back";
    EXPECT_EQ(table->contentOffset().y, 0);

    // A finger moves from y=100 to y=300 in 10-point steps at 60 Hz, pulling 200 points while
    // still down, so the header reports Pulling before any release.
    window->sendTouch(TouchPhase::Began, { 160, 100 });
    for (int y = 110; y <= 300; y += 10) {
        loop().advance(1.0 / 60);
        window->sendTouch(TouchPhase::Moved, { 160, double(y) });
    }
    EXPECT_EQ(header->state(), RefreshControl::State::Pulling);
    EXPECT_EQ(header->stateLabel()->text(), "松开立即刷新");
    // The pause before lifting drops the finger's speed, so the release is a still let-go, like
    // `pull()`.
    loop().advance(0.2);
    window->sendTouch(TouchPhase::Ended, { 160, 300 });
    EXPECT_EQ(refreshes, 1);
    loop().advance(kSettle);
    EXPECT_EQ(table->contentOffset().y, -RefreshControl::kHeaderHeight)
        << "the list comes to rest with the header in view";
    EXPECT_EQ(header->frame().y(), -RefreshControl::kHeaderHeight);

    // Removing the header, even mid-refresh, hands back its top inset and leaves it not
    // refreshing.
    header->removeFromSuperview();
    EXPECT_EQ(table->contentInset().top, 0) << "a header taken away gives its inset back";
    EXPECT_FALSE(header->isRefreshing());
}

TEST_F(RefreshControlTest, TheFooterLoadsMoreAfterTheEndAndOnEmptyContent)
{
    int loads = 0;
    auto footer = RefreshControl::attachFooter(*table, [&] { ++loads; });
    // Layout must run first so that maximumContentOffset reflects all 30 rows.
    table->layoutIfNeeded();
    double end = table->maximumContentOffset().y;
    table->setContentOffset({ 0, end });
    EXPECT_EQ(footer->frame().y(), 30 * 44) << "right after the last row";
    // A negative distance pulls upward past the end; the load runs on release, before any
    // settling.
    pull(-200);
    EXPECT_EQ(loads, 1);
    loop().advance(kSettle);
    EXPECT_EQ(table->contentOffset().y, end + RefreshControl::kFooterHeight)
        << "the footer stays in view while loading";
    // Once more rows are loaded and the refresh ends, the bottom inset goes back to 0 and the
    // footer moves to the new content end, 40 * 44.
    rows->count = 40;
    table->reloadData();
    footer->endRefreshing();
    table->layoutIfNeeded();
    EXPECT_EQ(table->contentInset().bottom, 0);
    EXPECT_EQ(footer->frame().y(), 40 * 44);

    // The grid's content height is zero, so its end offset is 0 and a resting footer leaves the
    // offset at exactly kFooterHeight.
    auto grid = CollectionView::make({ 0, 0, 320, 400 }, CollectionViewFlowLayout::make());
    auto empty = std::make_shared<NoItems>();
    grid->setDataSource(empty);
    window->addSubview(grid);
    int gridLoads = 0;
    auto gridFooter = RefreshControl::attachFooter(*grid, [&] { ++gridLoads; });
    grid->layoutIfNeeded();
    drag(*window, { 160, 300 }, { 160, 100 }, 10, 0.2);
    EXPECT_EQ(gridLoads, 1) << "an empty grid can be pulled up";
    loop().advance(kSettle);
    EXPECT_EQ(grid->contentOffset().y, RefreshControl::kFooterHeight) << "the footer shows at the bottom of the view";
    gridFooter->endRefreshing();
    loop().advance(kSettle);
    EXPECT_EQ(grid->contentOffset().y, 0);
}

// The wheel scrolls a table to its end and on past it as a finger would pull, so the footer
// loads more once the wheel rests; a collection's footer likewise.
TEST_F(RefreshControlTest, TheWheelReachesTheEndOfAListAndLoadsMore)
{
    int loads = 0;
    auto footer = RefreshControl::attachFooter(*table, [&] { ++loads; });
    table->layoutIfNeeded();
    double end = table->maximumContentOffset().y;
    // Scrolls in 120-point steps until the list reaches its end.
    while (table->contentOffset().y < end) {
        ASSERT_TRUE(window->sendScrollWheel({ 160, 220 }, { 0, 120 }));
        loop().advance(1.0 / 60);
    }
    // Ten more 40-point notches past the end arrive within the wheel pause, so they form one
    // ongoing drag: the footer shows its release text but does not load yet.
    for (int step = 0; step < 10; ++step) {
        window->sendScrollWheel({ 160, 220 }, { 0, 40 });
        loop().advance(1.0 / 60);
    }
    EXPECT_TRUE(table->isDragging());
    EXPECT_EQ(footer->stateLabel()->text(), "松开立即加载");
    EXPECT_EQ(loads, 0) << "the wheel still turns";
    // Only a pause with no wheel events ends the drag, and ending it counts as the release that
    // loads.
    loop().advance(ScrollView::kWheelPause);
    EXPECT_FALSE(table->isDragging());
    EXPECT_EQ(loads, 1);
    loop().advance(kSettle);
    EXPECT_EQ(table->contentOffset().y, end + RefreshControl::kFooterHeight)
        << "the footer stays in view while loading";

    auto grid = CollectionView::make({ 0, 0, 320, 400 }, CollectionViewFlowLayout::make());
    auto empty = std::make_shared<NoItems>();
    grid->setDataSource(empty);
    window->addSubview(grid);
    int gridLoads = 0;
    auto gridFooter = RefreshControl::attachFooter(*grid, [&] { ++gridLoads; });
    grid->layoutIfNeeded();
    // No time passes between these events, so all ten notches form one drag that ends only after
    // the pause.
    for (int step = 0; step < 10; ++step)
        window->sendScrollWheel({ 160, 200 }, { 0, 40 });
    loop().advance(ScrollView::kWheelPause);
    EXPECT_EQ(gridLoads, 1);
}

// Turned at a hand's pace, each notch is a drag of its own and pulls the content a fraction of the
// footer past the end: the notch that brings the content to the end loads more all the same, and
// none before it. A notch back up does not; the header still wants a full pull; a finger's short
// pull past the end loads nothing.
TEST_F(RefreshControlTest, TheWheelAtAHandsPaceLoadsMoreAtTheEndOnly)
{
    constexpr double kNotch = 40;
    // Each notch is followed by more than the wheel pause, so it ends as a drag of its own; the
    // `notch` helper asserts this.
    constexpr double kHandsPace = ScrollView::kWheelPause + 0.05;
    int loads = 0;
    auto footer = RefreshControl::attachFooter(*table, [&] { ++loads; });
    table->layoutIfNeeded();
    const double end = table->maximumContentOffset().y;
    auto notch = [&](double delta) {
        ASSERT_TRUE(window->sendScrollWheel({ 160, 220 }, { 0, delta }));
        loop().advance(kHandsPace);
        EXPECT_FALSE(table->isDragging());
    };

    // Ten notches upward at the top each pull the header only part of the way, so no refresh
    // starts.
    for (int k = 0; k < 10; ++k)
        notch(-kNotch);
    loop().advance(kSettle);
    EXPECT_EQ(refreshes, 0) << "notches at the top pull the header only part of its way";
    EXPECT_EQ(table->contentOffset().y, 0);

    // A finger pull of 30 points past the end falls short of the footer and loads nothing, unlike
    // the wheel notch below.
    table->setContentOffset({ 0, end });
    pull(-30);
    loop().advance(kSettle);
    EXPECT_EQ(loads, 0) << "a finger's pull short of the footer loads nothing";
    table->setContentOffset({ 0, 0 });

    int notches = 0;
    // Notches downward until a load happens, with `end + 1` as a stop in case none does. If end is
    // 880, the notch starting at 840 reaches 880 and loads on the 22nd notch, which matches 880 /
    // 40 = 22; no earlier notch loads.
    while (loads == 0 && table->contentOffset().y < end + 1) {
        const double before = table->contentOffset().y;
        notch(kNotch);
        ++notches;
        EXPECT_EQ(loads, before + kNotch >= end ? 1 : 0) << "at " << before;
    }
    EXPECT_EQ(notches, static_cast<int>(end / kNotch)) << "the notch that reaches the end loads";
    loop().advance(kSettle);
    EXPECT_EQ(table->contentOffset().y, end + RefreshControl::kFooterHeight);

    // After the reload and end, the notch starts at the new end and moves up, so it must not
    // trigger a second load.
    rows->count = 40;
    table->reloadData();
    footer->endRefreshing();
    loop().advance(kSettle);
    table->setContentOffset({ 0, table->maximumContentOffset().y });
    notch(-kNotch);
    loop().advance(kSettle);
    EXPECT_EQ(loads, 1) << "a notch back up from the end loads nothing";
}

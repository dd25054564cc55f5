/*
 * Checks a flow layout and the collection view that uses it. The layout tests call layout()
 * directly with a screen width and a list of per-section item counts, then compare the returned
 * item frames, header frames and content height against worked numbers. The view tests put a 320
 * by 400 grid in a window, with one Items object as both data source and delegate. The tests can
 * then check the count it reports, the cells it configures and the selections it records against
 * what the view shows, reuses and chooses.
 */
#include "UiTest.h"

#include "kit/ui/AutomationDriver.h"
#include "kit/ui/CollectionView.h"

using namespace kit;

namespace {

// Builds a flow layout from the four values each test varies; header size is left at the layout's
// default and is set separately where a test needs it.
std::shared_ptr<CollectionViewFlowLayout> makeLayout(Size item, double line, double interitem, EdgeInsets inset)
{
    auto layout = CollectionViewFlowLayout::make();
    layout->setItemSize(item);
    layout->setMinimumLineSpacing(line);
    layout->setMinimumInteritemSpacing(interitem);
    layout->setSectionInset(inset);
    return layout;
}

// The poster grids: three or two columns on a screen `width` wide.
Size threeColumns(double width)
{
    // At 320 wide: w = 295 / 3 ≈ 98.333 and the height is 98.333 × 1.33 + 30 ≈ 160.78, the row
    // height the grid tests count with.
    double w = (width - 25) / 3;
    return { w, static_cast<float>(w * 1.33 + 30) };
}

Size twoColumns(double width)
{
    // At 375 wide: w = 360 × 0.5 = 180 and the height is 180 × 0.6 + 30 = 138; at 320 wide it
    // gives 152.5 by 121.5.
    double w = (width - 15) * 0.5;
    return { w, static_cast<float>(w * 0.6 + 30) };
}

// One object plays both roles, so a test reads the recorded calls and selections straight from it.
class Items : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    int count { 60 };
    std::vector<int> chosen;
    // Items in this set get cells with user interaction switched off; taps on them are expected to
    // choose nothing.
    std::set<int> untouchable;
    // Every cellForItem call appends its item, in call order.
    std::vector<int> asked;

    int numberOfItemsInSection(CollectionView&, int) override { return count; }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& indexPath) override
    {
        asked.push_back(indexPath.item());
        auto cell = view.dequeueReusableCell("poster");
        // The tag carries the item number, so a cell reused for another item is recognisable by
        // its new tag.
        cell->setTag(indexPath.item());
        cell->setUserInteractionEnabled(!untouchable.contains(indexPath.item()));
        return cell;
    }
    std::shared_ptr<ReusableView> viewForHeaderInSection(CollectionView& view, int) override
    {
        return view.dequeueReusableHeaderView("header");
    }
    void didSelectItem(CollectionView&, const IndexPath& indexPath) override { chosen.push_back(indexPath.item()); }
};

} // namespace

// Each case lays out one section and checks the first row's x positions, the second row's y and
// the total content height. The gaps are stretched to fill the width. In the first case 310 points
// are free inside the insets, three items take 295, and the two gaps grow from 5 to 7.5. That puts
// the items at 5, 5 + 98.333 + 7.5 ≈ 110.833 and 216.667. An item wider than the view keeps its
// size and sits at the left inset. With no items, the height is the top and bottom insets alone, 5
// + 7 = 12.
TEST(CollectionViewFlowLayoutTest, PlacesItemsInJustifiedRowsForAGivenWidth)
{
    const struct {
        const char* name;
        double width;
        Size item;
        double line, interitem;
        EdgeInsets inset;
        int count;
        std::vector<double> firstRowXs;
        double secondRowY;
        double contentHeight;
    } cases[] = {
        { "three columns, 320", 320, threeColumns(320), 10, 5, { 5, 5, 5, 5 }, 7, { 5, 110 + 5.0 / 6, 216 + 2.0 / 3 },
            5 + threeColumns(320).height + 10, 5 + 3 * threeColumns(320).height + 2 * 10 + 5 },
        { "three columns, item spacing 1", 320, threeColumns(320), 10, 1, { 5, 5, 5, 5 }, 3,
            { 5, 110 + 5.0 / 6, 216 + 2.0 / 3 }, 0, 5 + threeColumns(320).height + 5 },
        { "two columns, 375: 5 apart, 5 from the edges", 375, twoColumns(375), 10, 5, { 5, 5, 5, 5 }, 4, { 5, 190 },
            5 + 138 + 10, 5 + 2 * 138 + 10 + 5 },
        { "terms, two a row", 320, { 148.5, 40 }, 1, 1, { 1, 1, 1, 1 }, 3, { 1, 170.5 }, 1 + 40 + 1,
            1 + 2 * 40 + 1 + 1 },
        { "an item wider than half: one a row", 320, { 200, 50 }, 10, 10, {}, 2, { 0 }, 60, 110 },
        { "an item wider than the view", 320, { 400, 50 }, 10, 10, { 0, 8, 0, 8 }, 1, { 8 }, 0, 50 },
        { "no items: the insets alone", 320, { 50, 50 }, 10, 10, { 5, 5, 7, 5 }, 0, {}, 0, 12 },
    };
    for (const auto& c : cases) {
        auto layout = makeLayout(c.item, c.line, c.interitem, c.inset);
        // The second argument lists item counts per section; one entry gives one section.
        auto frames = layout->layout(c.width, { c.count });
        ASSERT_EQ(frames.sections.size(), 1u);
        const auto& items = frames.sections[0].items;
        ASSERT_EQ(items.size(), static_cast<size_t>(c.count)) << c.name;
        for (size_t i = 0; i < c.firstRowXs.size(); ++i) {
            EXPECT_NEAR(items[i].x(), c.firstRowXs[i], 1e-9) << c.name << " item " << i;
            EXPECT_EQ(items[i].size, c.item) << c.name;
        }
        // The case's list of x positions doubles as the number of items per row; with no items it
        // is zero and the row checks are skipped.
        size_t perRow = c.firstRowXs.size();
        if (items.size() > perRow) {
            EXPECT_EQ(items[perRow].y(), c.secondRowY) << c.name;
            EXPECT_EQ(items[perRow].x(), items[0].x()) << c.name << ": later rows keep the columns";
        }
        EXPECT_NEAR(frames.contentHeight, c.contentHeight, 1e-9) << c.name;
    }
}

// Two sections of 2 and 4 items 100 wide with 10 between: three fit in 320, so section 0 has one
// row and section 1 two. Section 0 spans 30 + 5 + 40 + 5 = 80, so section 1's header starts at 80.
// Its fourth item starts a second row at 80 + 30 + 5 + 40 + 10. The header takes the full width
// even though its reference width is 0.
TEST(CollectionViewFlowLayoutTest, HeadersComeBeforeEachSectionsInset)
{
    auto layout = makeLayout({ 100, 40 }, 10, 10, { 5, 0, 5, 0 });
    layout->setHeaderReferenceSize({ 0, 30 });
    auto frames = layout->layout(320, { 2, 4 });
    EXPECT_EQ(frames.sections[0].header, (Rect { 0, 0, 320, 30 }));
    EXPECT_EQ(frames.sections[0].items[0].y(), 35);
    EXPECT_EQ(frames.sections[1].header, (Rect { 0, 80, 320, 30 }));
    EXPECT_EQ(frames.sections[1].items[3].y(), 80 + 30 + 5 + 50);
    EXPECT_EQ(frames.contentHeight, 80 + 30 + 5 + 90 + 5);
}

// The "poster" identifier is registered before the data source is attached, since cellForItem
// dequeues it.
class CollectionViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = makeWindow();
        items = std::make_shared<Items>();
        grid = CollectionView::make({ 0, 0, 320, 400 }, makeLayout(threeColumns(320), 10, 5, { 5, 5, 5, 5 }));
        grid->registerCell("poster", [] { return CollectionViewCell::make(); });
        grid->setDataSource(items);
        grid->setDelegate(items);
        window->addSubview(grid);
    }

    // Reduces the visible index paths to item numbers, in the order the view returns them, so a
    // test can compare them to a list.
    std::vector<int> visibleItems()
    {
        std::vector<int> visible;
        for (const auto& indexPath : grid->indexPathsForVisibleItems())
            visible.push_back(indexPath.item());
        return visible;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Items> items;
    std::shared_ptr<CollectionView> grid;
};

// Rows start at 5, 175.78, 346.56, 517.34 and 688.12. The 400-point view first shows three rows;
// scrolled to 200, it drops row 0 (ending at 165.78) and shows rows 1 to 3.
TEST_F(CollectionViewTest, OnlyItemsOnScreenHaveCellsAndCellsAreReused)
{
    // Rows of 160.78 + 10: three rows reach into a 400 point view.
    EXPECT_EQ(visibleItems(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
    auto first = grid->cellForItem(IndexPath::forItem(0, 0));
    grid->setContentOffset({ 0, 200 });
    EXPECT_EQ(visibleItems(), (std::vector<int> { 3, 4, 5, 6, 7, 8, 9, 10, 11 }));
    // Item 0's cell was kept across the scroll, and its tag now names one of the newly shown items
    // 9 to 11.
    EXPECT_GE(first->tag(), 9) << "item 0's cell came back for a later item";
    EXPECT_EQ(grid->indexPathForCell(*first), IndexPath::forItem(first->tag(), 0));
}

// Swapping the layout keeps the existing cells and moves them. Item 1 in two columns sits at 5 +
// 152.5 + 5 = 162.5. The 60 items make 30 rows of 121.5 with 29 gaps of 10.
TEST_F(CollectionViewTest, ANewLayoutPlacesTheItemsAgain)
{
    auto cell = grid->cellForItem(IndexPath::forItem(1, 0));
    EXPECT_EQ(cell->frame().width(), threeColumns(320).width);
    grid->setCollectionViewLayout(makeLayout(twoColumns(320), 10, 5, { 5, 5, 5, 5 }));
    EXPECT_EQ(grid->cellForItem(IndexPath::forItem(1, 0)), cell) << "the cells stay";
    EXPECT_EQ(cell->frame(), (Rect { 162.5, 5, 152.5, 121.5 }));
    EXPECT_EQ(grid->contentSize().height, 5 + 30 * 121.5 + 29 * 10 + 5);

    // The layout object is changed in place through the getter, and the next layoutIfNeeded is
    // expected to pick up the change.
    grid->collectionViewLayout()->setMinimumLineSpacing(20);
    grid->layoutIfNeeded();
    EXPECT_EQ(grid->cellForItem(IndexPath::forItem(2, 0))->frame().y(), 5 + 121.5 + 20)
        << "a changed layout lays out again";
}

// The header view is registered before reloadData, since viewForHeaderInSection dequeues "header".
TEST_F(CollectionViewTest, ATapChoosesAnItemUnlessItsCellTakesNoTouches)
{
    auto layout = makeLayout(threeColumns(320), 10, 5, { 5, 5, 5, 5 });
    layout->setHeaderReferenceSize({ 0, 40 });
    grid->setCollectionViewLayout(layout);
    grid->registerHeaderView("header", [] { return std::make_shared<ReusableView>(); });
    items->untouchable = { 1 };
    grid->reloadData();

    AutomationDriver driver;
    // Item 4 is tapped twice to show that a repeat selection is recorded again; item 1 is
    // untouchable and is expected to be dropped from the chosen list.
    for (int item : { 4, 4, 1, 0 }) {
        Rect frame = grid->frameForItem(IndexPath::forItem(item, 0));
        // The item frame is in the grid's coordinates and the driver taps in window coordinates,
        // hence the conversion.
        driver.tapAt(grid->convertToWindow(frame.center()));
    }
    EXPECT_EQ(items->chosen, (std::vector<int> { 4, 4, 0 }));
    auto header = driver.find(ViewQuery::byClass("ReusableView"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame(), (Rect { 0, 0, 320, 40 }));

    items->chosen.clear();
    // A vertical drag across the items must scroll without selecting.
    driver.pan({ 160, 300 }, { 160, 100 });
    EXPECT_TRUE(items->chosen.empty()) << "a drag chooses nothing";
}

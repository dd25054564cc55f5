/*
 * Exercises the poster tile, the poster grid's item sizes, the grid cell that holds one tile and
 * the section row that lays tiles out in lines. Tests on the tile get a fresh tile at the
 * three-column item size and feed it video models through setDataVideoInfoWithInfo. They then read
 * back its caption, its name label's frame and its picture. Picture requests are held by the
 * fixture until the test answers one with answer(), so the order of replies is set by the test.
 * The row tests make the fixture the row's delegate, so each tap lands in its events list.
 */
#include "HeldPictures.h"

#include "kit/base/DispatchQueue.h"
#include "kit/base/Settings.h"
#include "kit/ui/TableView.h"
#include "src/browse/KSBRecommendCollectionCell.h"
#include "src/browse/KSBRecommendTableCell.h"
#include "src/browse/KSBViewMovie.h"
#include "src/browse/PosterGrid.h"

#include <algorithm>
#include <vector>

namespace {

// Wraps the fields in a kit::Value and builds the model from that. A key left out of the
// dictionary stays absent, which lets the cases below tell a missing Tag or Score apart from a
// null one.
std::shared_ptr<KSBVideoInfoModel> video(kit::Dictionary fields)
{
    return KSBVideoInfoModel::initWithDict(kit::Value(std::move(fields)));
}

class PosterTileTest : public HeldPicturesTest {
protected:
    // Google Test builds a new fixture for each test, so every test starts with an unused tile at
    // the origin and the three-column item size.
    std::shared_ptr<KSBViewMovie> tile = KSBViewMovie::make({ { 0, 0 }, PosterGrid::threeColumnItem() });
};

TEST_F(PosterTileTest, TheCaptionIsTheTagEvenEmptyElseTheScore)
{
    struct Case {
        kit::Dictionary fields;
        const char* caption;
    };
    // The caption rule the cases trace: a Tag string wins, even when it is empty. A null or
    // missing Tag falls back to "评分:" plus the Score, whether Score is a number (8.5) or a string
    // ("9.1"). A null or missing Score gives "评分:无", and an empty Score string gives just "评分:".
    const Case cases[] = {
        { { { "Tag", "" }, { "Score", 8.5 } }, "" },
        { { { "Tag", "更新至12集" }, { "Score", 8.5 } }, "更新至12集" },
        { { { "Tag", nullptr }, { "Score", 8.5 } }, "评分:8.5" },
        { { { "Score", "9.1" } }, "评分:9.1" },
        { { { "Tag", nullptr }, { "Score", nullptr } }, "评分:无" },
        { {}, "评分:无" },
        { { { "Score", "" } }, "评分:" },
    };
    // All cases go through the same tile, so each one also checks that nothing is left over from
    // the case before it. The dictionary's description names the failing case.
    for (const auto& c : cases) {
        tile->setDataVideoInfoWithInfo(video(c.fields));
        EXPECT_EQ(tile->Score()->text(), c.caption) << kit::Value(c.fields).description();
    }
}

// How high the name label draws its text, and so how many lines it shows.
double shownTextHeight(const kit::Label& label)
{
    return label.textRectForBounds(label.bounds()).height();
}

TEST_F(PosterTileTest, TheNameSitsAtTheTopOfItsStripOneLineOrTwo)
{
    // The name label is inset 2 points on each side of the name view, hence the 4 taken off here
    // and the origin x of 2 checked below.
    const double strip = tile->nameView()->bounds().width() - 4;
    const auto& name = tile->Name();
    tile->setDataVideoInfoWithInfo(video({ { "Name", "雪山" } }));
    // The height of one drawn line, measured on a short name; the later checks are multiples of
    // it.
    const double oneLine = shownTextHeight(*name);
    EXPECT_GT(oneLine, 10);
    EXPECT_LT(oneLine, 25);
    // For one or two lines the label is 5 points taller than its text.
    EXPECT_EQ(name->frame().height(), oneLine + 5);
    EXPECT_EQ(name->frame().origin, (kit::Point { 2, 0 }));
    EXPECT_EQ(name->frame().width(), strip);

    tile->setDataVideoInfoWithInfo(video({ { "Name", "一个要两行才放得下的片名啊" } }));
    EXPECT_NEAR(shownTextHeight(*name), 2 * oneLine, 1) << "both lines show";
    EXPECT_EQ(name->frame().height(), shownTextHeight(*name) + 5);

    tile->setDataVideoInfoWithInfo(
        video({ { "Name", "一个很长很长很长很长很长很长很长很长要三行以上才放得下的片名" } }));
    EXPECT_NEAR(shownTextHeight(*name), 2 * oneLine, 1) << "three lines or more: two shown, the second cut";
    // Once the name needs three lines or more, the label shows two and drops the 5-point padding,
    // so its frame height equals the text height.
    EXPECT_EQ(name->frame().height(), shownTextHeight(*name));
    EXPECT_EQ(name->numberOfLines(), 2);

    tile->setDataVideoInfoWithInfo(video({ { "Name", nullptr } }));
    EXPECT_EQ(name->text(), "");
    // A null name shows empty text, and the frame keeps only the padding: 0 + 5.
    EXPECT_EQ(name->frame().height(), 5);
}

// The category grid lays its tiles out again for three or two columns: a long name shows on two
// lines in both, whatever its script.
TEST_F(PosterTileTest, ALongNameShowsOnTwoLinesInTheGridsOfThreeAndTwoColumns)
{
    const auto& name = tile->Name();
    tile->setDataVideoInfoWithInfo(video({ { "Name", "雪山" } }));
    const double oneLine = shownTextHeight(*name);
    // Measures oneLine once at the three-column size, then relays the tile out at each grid size
    // with setFrameView. A Chinese and an English title must both still take two lines at each
    // size.
    for (kit::Size item : { PosterGrid::threeColumnItem(), PosterGrid::twoColumnItem() }) {
        tile->setFrameView({ { 0, 0 }, item });
        for (const char* longName :
            { "名侦探柯南：绯色的子弹与万圣节的新娘", "The Wandering Earth II: The Long Road Home" }) {
            tile->setDataVideoInfoWithInfo(video({ { "Name", longName } }));
            EXPECT_NEAR(shownTextHeight(*name), 2 * oneLine, 1) << longName << " in " << item.width;
        }
    }
}

TEST_F(PosterTileTest, AReusedTileWithoutAUsablePictureShowsThePlaceholderAndNoLatePoster)
{
    // Port 9 on the loopback address only gives the tile a first request to hold. The wait makes
    // sure that request is pending before the tile is reused.
    tile->setDataVideoInfoWithInfo(video({ { "Picture", "http://127.0.0.1:9/first.jpg" } }));
    ASSERT_TRUE(waitFor([&] { return held.size() == 1; }));

    // A null, the relative path "/ab" and a number each count as no usable picture. The tile must
    // show its placeholder for each one.
    for (const kit::Value& unusable : { kit::Value(), kit::Value("/ab"), kit::Value(7) }) {
        tile->setDataVideoInfoWithInfo(video({ { "Picture", unusable } }));
        EXPECT_EQ(tile->imageView()->image().name(), KSBViewMovie::kPlaceholder) << unusable.description();
    }
    // Answers the first, now stale request. Draining the global queue and then the main loop's
    // pending work gives the reply every chance to land before the check.
    answer(0, redPicture());
    kit::DispatchQueue::global().waitIdle();
    loop().runPending();
    EXPECT_EQ(tile->imageView()->image().name(), KSBViewMovie::kPlaceholder) << "the earlier poster never lands";
}

TEST_F(PosterTileTest, AHomeItemsOwnPictureReplacesThePosterOnlyWhenItHasOne)
{
    const std::string base = kit::Settings::shared().webBaseUrl();
    // A home item with its own Picture, and a nested Video whose Picture is the fallback poster
    // path.
    auto item = [](kit::Value picture) {
        return KSBHomeVideoModel::initWithDict(kit::Dictionary { { "Id", 3 }, { "Picture", std::move(picture) },
            { "Video", kit::Dictionary { { "Picture", "/pictures/p.jpg" } } } });
    };
    // Clearing held before each round makes held[0] this round's request. An empty or null own
    // picture must lead to a request for the video's poster under the web base URL.
    for (const kit::Value& none : { kit::Value(""), kit::Value() }) {
        held.clear();
        tile->setRecommendDataVideoInfoWithInfo(item(none));
        ASSERT_TRUE(waitFor([&] { return held.size() == 1; }));
        EXPECT_EQ(held[0].request.url, base + "/pictures/p.jpg") << none.description();
    }
    held.clear();
    tile->setRecommendDataVideoInfoWithInfo(item("/pictures/own.jpg"));
    // Searched for by URL rather than by index, since other requests may be held alongside the one
    // for the item's own picture.
    auto own = [&] {
        return std::find_if(held.begin(), held.end(),
            [&](const Held& h) { return h.request.url == base + "/pictures/own.jpg"; });
    };
    ASSERT_TRUE(waitFor([&] { return own() != held.end(); }));
    answer(own() - held.begin(), redPicture());
    // Passes once the shown image is 6 pixels wide, the width this test expects of the answered
    // red picture.
    ASSERT_TRUE(waitFor([&] { return tile->imageView()->image().pixelWidth() == 6; }));
}

TEST(PosterGridTest, ItemSizesOnThePhoneScreen)
{
    EXPECT_NEAR(PosterGrid::threeColumnItem().width, 98.3333333, 1e-6);
    // The expected height is rounded through float, so the item height is held at float precision.
    EXPECT_EQ(PosterGrid::threeColumnItem().height, static_cast<float>(160.78334f));
    EXPECT_EQ(PosterGrid::twoColumnItem(), (kit::Size { 152.5, 121.5 }));
    // Row tiles are narrower than grid items: 98.333 − 4 = 94.333 for three columns and 152.5 − 6
    // = 146.5 for two.
    EXPECT_NEAR(PosterGrid::rowTile(3).width, 94.3333333, 1e-6);
    EXPECT_EQ(PosterGrid::rowTile(2).width, 146.5);

    // Three items fill a row of a 320-point grid, with either spacing.
    for (double spacing : { 5.0, 1.0 }) {
        auto layout = PosterGrid::layout(PosterGrid::threeColumnItem(), spacing);
        // One section of four items in a 320-point-wide grid.
        auto frames = layout->layout(320, { 4 });
        ASSERT_EQ(frames.sections[0].items.size(), 4u);
        // The same edges are expected for both spacings passed: the first item starts at x 5 and
        // the third ends at 315.
        EXPECT_EQ(frames.sections[0].items[0].x(), 5);
        EXPECT_NEAR(frames.sections[0].items[2].x() + frames.sections[0].items[2].width(), 315, 1e-9);
        // The fourth item opens the second row: a 5-point top inset, plus one item height, plus 10
        // between rows.
        EXPECT_EQ(frames.sections[0].items[3].y(), 5 + PosterGrid::threeColumnItem().height + 10);
    }
}

TEST_F(PosterTileTest, AGridCellKeepsItsTileAtTheThreeColumnSize)
{
    auto cell = std::make_shared<KSBRecommendCollectionCell>();
    // The cell's tile is its subview with tag 1.
    EXPECT_EQ(cell->viewWithTag(1), cell->collectionView());
    cell->setFrame({ 0, 0, 152.5, 121.5 });
    // The tile is squashed to 10×10 first, so the check after layoutIfNeeded shows the cell
    // putting it back at the three-column size, whatever the cell's own frame.
    cell->collectionView()->setFrame({ 0, 0, 10, 10 });
    cell->layoutIfNeeded();
    EXPECT_TRUE(sameRect(cell->collectionView()->frame(), { { 0, 0 }, PosterGrid::threeColumnItem() }));

    cell->collectionView()->setFrameView({ 0, 0, 152.5, 121.5 });
    // At the two-column size the poster leaves a 30-point strip below it: 121.5 − 30 = 91.5. The
    // 15-point band sits on the poster's bottom edge (76.5 + 15 = 91.5), and Score is inset 5
    // points on each side (152.5 − 10 = 142.5).
    EXPECT_TRUE(sameRect(cell->collectionView()->imageView()->frame(), { 0, 0, 152.5, 91.5 }));
    EXPECT_TRUE(sameRect(cell->collectionView()->view1()->frame(), { 0, 76.5, 152.5, 15 }));
    EXPECT_TRUE(sameRect(cell->collectionView()->Score()->frame(), { 5, 76.5, 142.5, 15 }));
}

class SectionRowTest : public AppUiTest, public KSBRecommendTableCellDelegate {
protected:
    // Records −1 when the tap came from this fixture's row and −99 from any other, so a wrong
    // sender shows up in the events list.
    void ClickButtonMore(KSBRecommendTableCell& row) override { events.push_back(&row == this->row.get() ? -1 : -99); }
    // Records the tapped tile's tag as it is.
    void ClickImage(KSBRecommendTableCell&, int tag) override { events.push_back(tag); }

    std::shared_ptr<KSBRecommendTableCell> row = KSBRecommendTableCell::make();
    std::vector<int> events;
};

TEST_F(SectionRowTest, SevenTilesInThreeColumnsTakeThreeLinesUnderTheBand)
{
    // Three columns, seven tiles.
    row->addviewsWithColumn(3, 7);
    const kit::Size tile = PosterGrid::rowTile(3);
    ASSERT_EQ(row->tiles().size(), 7u);
    for (int k = 0; k < 7; ++k) {
        // Tiles are tagged 1 to n in viewCont, in the same order as tiles().
        auto found = row->viewCont()->viewWithTag(k + 1);
        ASSERT_EQ(found, row->tiles()[k]);
        const double x = 5 + (k % 3) * (tile.width + 5);
        const int line = k / 3;
        const double y = static_cast<float>(40 + line * KSBRecommendTableCell::linePitch(3));
        EXPECT_TRUE(sameRect(found->frame(), { x, y, tile.width, tile.height })) << k;
    }
    // Seven tiles in three columns take three lines, so the row is three pitches plus the 40-point
    // band.
    EXPECT_EQ(row->frame().height(), static_cast<float>(3 * KSBRecommendTableCell::linePitch(3) + 40));
    EXPECT_EQ(row->frame().width(), 320);
}

TEST_F(SectionRowTest, ARebuiltRowHoldsOnlyItsNewTilesAndOddColumnCountsBuildNothing)
{
    row->addviewsWithColumn(2, 5);
    // Five tiles in two columns round up to three lines.
    EXPECT_EQ(row->frame().height(), static_cast<float>(3 * KSBRecommendTableCell::linePitch(2) + 40));
    const auto first = row->tiles();

    row->addviewsWithColumn(3, 2);
    // Rebuilding must take every earlier tile out of the view tree, not just add the new ones.
    for (const auto& old : first)
        EXPECT_FALSE(old->superview()) << "every earlier tile is gone";
    EXPECT_EQ(row->tiles().size(), 2u);
    // No tag 3 is left over from the five-tile build.
    EXPECT_FALSE(row->viewCont()->viewWithTag(3));
    const double height = row->frame().height();
    EXPECT_EQ(height, static_cast<float>(KSBRecommendTableCell::linePitch(3) + 40));

    // Only 3 and 2 columns are expected to build. Each other count tried here leaves both the
    // tiles and the height as they were.
    for (int columns : { 4, 1, 0, -3 }) {
        row->addviewsWithColumn(columns, 6);
        EXPECT_EQ(row->tiles().size(), 2u) << columns << " columns build no tiles";
        EXPECT_EQ(row->frame().height(), height) << "and leave the row as it was";
    }

    // Zero or negative tile counts empty the row and leave it at the 40-point band alone.
    for (int none : { 0, -1 }) {
        row->addviewsWithColumn(3, none);
        EXPECT_TRUE(row->tiles().empty());
        EXPECT_EQ(row->frame().height(), 40);
    }
}

// Two lines of a name (or the two shown of a longer one) are taller than the 30-point strip under
// the poster: the lines of tiles stand far enough apart that every name shows whole, above the
// posters of the next line and inside the row, and no farther apart than the deepest name needs.
TEST_F(SectionRowTest, EveryLineOfANameShowsAboveTheTilesBelowIt)
{
    // A short name (one line), a fourteen-character name (two lines) and one long enough for three
    // or more lines, cut to two. Tiles cycle through them with k % 3.
    const char* names[] = { "雪山", "一二三四五六七八九十一二三四",
        "一个名字长得要占三行甚至更多行的电视剧一个名字长得要占三行甚至更多行" };
    for (int columns : { 3, 2 }) {
        // 2 × columns + 1 tiles give three lines, the last one holding a single tile.
        row->addviewsWithColumn(columns, 2 * columns + 1);
        row->layoutIfNeeded();
        const auto& tiles = row->tiles();
        const auto perLine = static_cast<std::size_t>(columns);
        double deepestOverhang = 0;
        for (std::size_t k = 0; k < tiles.size(); ++k) {
            auto& tile = *tiles[k];
            tile.setDataVideoInfoWithInfo(video({ { "Name", names[k % 3] } }));
            const kit::Label& name = *tile.Name();
            // The drawn text rect is moved into viewCont's coordinates, where the tile frames are
            // compared.
            const kit::Rect text = name.convertRectTo(name.textRectForBounds(name.bounds()), row->viewCont().get());
            // The limit is the top of the tile directly below in the next line. For the last line
            // it is the row's own height.
            const double below = k + perLine < tiles.size() ? tiles[k + perLine]->frame().y() : row->frame().height();
            // The name must start no higher than the bottom of the poster.
            EXPECT_GE(text.y(), tile.frame().y() + tile.imageView()->frame().height()) << columns << " " << k;
            EXPECT_LE(text.maxY(), below + 1e-3) << columns << " columns, tile " << k << ": " << names[k % 3];
            // How far a name's text runs past the bottom of its own tile frame; the largest over
            // all tiles is kept.
            deepestOverhang = std::max(deepestOverhang, text.maxY() - tile.frame().maxY());
        }
        EXPECT_GT(deepestOverhang, 0) << "the names do run below their tiles";
        // The gap between lines, pitch minus tile height, must equal the deepest overhang to
        // within 0.01. The pitch is then exactly as deep as the names need.
        EXPECT_NEAR(KSBRecommendTableCell::linePitch(columns) - PosterGrid::rowTile(columns).height, deepestOverhang,
            0.01)
            << "the lines of tiles are no farther apart than the names need";
    }
}

TEST_F(SectionRowTest, TapsReportTheTilesTagAndTheMoreButtonToTheDelegate)
{
    auto table = kit::TableView::make({ 0, 0, 320, 568 });
    window->addSubview(table);
    table->addSubview(row);
    // The row is given a tall frame first. After the build, its computed height is set back at
    // width 320, so every tile lies inside the row and can be hit.
    row->setFrame({ 0, 0, 320, 400 });
    row->addviewsWithColumn(3, 5);
    row->setFrame({ 0, 0, 320, row->frame().height() });
    row->layoutIfNeeded();

    auto tapOn = [&](const kit::View& view) {
        tap(view.convertToWindow({ view.bounds().midX(), view.bounds().midY() }));
        // Advancing the loop 0.4 s lets each tap finish before the next one starts.
        loop().advance(0.4);
    };
    tapOn(*row->tiles()[4]);
    tapOn(*row->moreBtn());
    // Taps made before any delegate is set must record nothing.
    EXPECT_TRUE(events.empty()) << "no delegate, nothing sent";

    // A shared pointer with a no-op deleter, so the row can hold the fixture as its delegate
    // without ever deleting it.
    std::shared_ptr<KSBRecommendTableCellDelegate> self(this, [](auto*) {});
    row->setDelegate(self);
    tapOn(*row->tiles()[4]);
    tapOn(*row->tiles()[0]);
    tapOn(*row->moreBtn());
    // Tiles report their tag, which is index + 1: 5 for tiles()[4] and 1 for tiles()[0]. The more
    // button reports −1 because the sender is this row.
    EXPECT_EQ(events, (std::vector<int> { 5, 1, -1 }));
}

} // namespace

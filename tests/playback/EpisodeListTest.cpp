/*
 * These tests cover the episode list panel KSBListVideoView and the five-button number row
 * seriesTableViewCell. makeEpisodes builds models tagged "1" to count, each with a name built from
 * its number. ChoosingPage acts as delegate for both views and records every chosen index in
 * order. EpisodeListTest opens a list over a 568×320 landscape player view, runs its slide-in and
 * layout, then reads cells from its collection view. NumberRowTest checks a standalone row's
 * buttons, and uses NumberedRows to check how a table hands reused rows back out.
 */
#include "tests/support/AppUiTest.h"

#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "src/playback/CollectionViewCell.h"
#include "src/playback/KSBListVideoView.h"
#include "src/playback/seriesTableViewCell.h"
#include "src/widgets/ShellColors.h"

#include <map>
#include <set>

namespace {

// Numbering starts at 1. The single-episode test expects the name as the item title, and the
// variety test expects the tag.
KSBListVideoView::Episodes makeEpisodes(int count)
{
    KSBListVideoView::Episodes episodes;
    for (int i = 1; i <= count; ++i) {
        auto episode = std::make_shared<KSBVideoDetailListSingleModel>();
        episode->setTag(kit::Value(std::to_string(i)));
        episode->setName(kit::Value("第" + std::to_string(i) + "集"));
        episodes.push_back(episode);
    }
    return episodes;
}

// Indices from the list and from a row land in one vector, so each test can check exactly which
// taps reached the delegate.
class ChoosingPage : public KSBListVideoViewDelegate, public seriesTableViewCellDelegate {
public:
    void KSBListVideo(KSBListVideoView&, const kit::IndexPath& indexPath) override
    {
        chosen.push_back(indexPath.item());
    }
    void seriesTableViewBtnDelegate(seriesTableViewCell&, int index) override { chosen.push_back(index); }
    std::vector<int> chosen;
};

} // namespace

class EpisodeListTest : public AppUiTest {
protected:
    void SetUp() override
    {
        AppUiTest::SetUp();
        // The orientation is set before fitToScreen, so the window takes the landscape size that
        // the 568×320 player assumes.
        kit::Screen::main().setInterfaceOrientation(kit::InterfaceOrientation::LandscapeRight);
        window->fitToScreen();
        player = kit::View::make({ 0, 0, 568, 320 });
        window->addSubview(player);
        page = std::make_shared<ChoosingPage>();
    }

    // The playing index is set before the list is shown. Time then advances by the animation
    // duration so the slide-in ends, and layoutIfNeeded makes the cells exist for item().
    std::shared_ptr<KSBListVideoView> openList(int count, bool isVariety, std::int64_t playing = 0)
    {
        auto list = KSBListVideoView::make(player->frame(), makeEpisodes(count), isVariety);
        list->setIndenx(playing);
        list->setDelegate(page);
        list->showListHorizontalView(*player);
        loop().advance(KSBListVideoView::kAnimationDuration);
        list->layoutIfNeeded();
        return list;
    }

    static std::shared_ptr<CollectionViewCell> item(KSBListVideoView& list, int index)
    {
        // cellForItem only yields cells the grid has created, and the cast gives nullptr for any
        // other cell type; the tests assert against that.
        return std::dynamic_pointer_cast<CollectionViewCell>(list.collectionView()->cellForItem({ 0, index }));
    }

    // The accent background marks the item or button that is currently playing or chosen.
    static bool isTeal(const kit::View& view) { return view.backgroundColor() == ShellColors::accent(); }

    std::shared_ptr<kit::View> player;
    std::shared_ptr<ChoosingPage> page;
};

TEST_F(EpisodeListTest, TheListSlidesItsPanelOverTheRightThirdOfTheWindow)
{
    auto list = openList(3, false);
    EXPECT_EQ(list->superview(), window);
    EXPECT_EQ(list->alpha(), 1);
    // The list sits on the window, not on the player. Its panel takes the right third: x = 568·2/3
    // ≈ 378.67, width ≈ 189.33.
    EXPECT_EQ(list->contentView()->frame(), kit::Rect(568 * 2 / 3.0, 0, 568 / 3.0, 320));
    EXPECT_EQ(list->collectionView()->frame(), kit::Rect(0, 0, 568 / 3.0, 320));
}

TEST_F(EpisodeListTest, OneEpisodeIsOneWideItemTitledWithItsName)
{
    auto list = openList(1, false);
    ASSERT_EQ(list->collectionView()->numberOfItemsInSection(0), 1);
    auto cell = item(*list, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->SelectBtn()->currentTitle(), "第1集");
    EXPECT_TRUE(isTeal(*cell->SelectBtn()));
    // One item spans the panel width less 8 points, about 181.33.
    EXPECT_EQ(cell->frame().width(), 568 / 3.0 - 8);
}

TEST_F(EpisodeListTest, AVarietyShowIsOneColumnOfItsTags)
{
    // A playing index of -1 leaves every item unhighlighted.
    auto list = openList(12, true, -1);
    std::set<double> columns;
    for (int i = 0; i < 4; ++i) {
        auto cell = item(*list, i);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->SelectBtn()->currentTitle(), std::to_string(i + 1));
        EXPECT_FALSE(isTeal(*cell->SelectBtn()));
        columns.insert(cell->frame().x());
    }
    EXPECT_EQ(columns.size(), 1u);
}

TEST_F(EpisodeListTest, NumberedEpisodesStandThreeToALineAndScroll)
{
    auto list = openList(60, false, 4);
    auto& grid = *list->collectionView();
    std::map<double, int> perLine;
    for (int i = 0; i < 60; ++i)
        ++perLine[grid.frameForItem({ 0, i }).y()];
    EXPECT_EQ(perLine.size(), 20u);
    for (auto [top, count] : perLine)
        EXPECT_EQ(count, 3) << top;
    EXPECT_GT(grid.contentSize().height, grid.bounds().height());
    EXPECT_TRUE(isTeal(*item(*list, 4)->SelectBtn()));
    EXPECT_FALSE(isTeal(*item(*list, 3)->SelectBtn()));
    EXPECT_FALSE(item(*list, 0)->SelectBtn()->isUserInteractionEnabled()) << "the grid's selection takes the taps";
}

TEST_F(EpisodeListTest, ChoosingAnItemMovesTheHighlightAndKeepsTheListOpen)
{
    auto list = openList(9, false, 0);
    auto target = item(*list, 5);
    // The tap goes to the item's centre in window coordinates, and the one-second advance lets any
    // animation finish before the checks.
    tap(target->convertToWindow(target->bounds().center()));
    loop().advance(1);
    EXPECT_EQ(page->chosen, (std::vector<int> { 5 }));
    EXPECT_EQ(list->indenx(), 5);
    EXPECT_EQ(list->superview(), window);
    list->layoutIfNeeded();
    EXPECT_TRUE(isTeal(*item(*list, 5)->SelectBtn()));
    EXPECT_FALSE(isTeal(*item(*list, 0)->SelectBtn()));
}

TEST_F(EpisodeListTest, ATapBesideThePanelClosesTheList)
{
    auto list = openList(9, false);
    // The point (100, 160) lies left of the panel, which starts near x 378.67.
    tap({ 100, 160 });
    loop().advance(KSBListVideoView::kAnimationDuration + 0.1);
    EXPECT_EQ(list->superview(), nullptr);
    EXPECT_TRUE(page->chosen.empty());
}

class NumberRowTest : public AppUiTest {
protected:
    std::vector<bool> hiddenButtons() const
    {
        std::vector<bool> hidden;
        for (int tag = 1; tag <= 5; ++tag)
            hidden.push_back(cell->button(tag)->isHidden());
        return hidden;
    }

    int tealButtons() const
    {
        int count = 0;
        for (int tag = 1; tag <= 5; ++tag)
            count += cell->button(tag)->backgroundColor() == ShellColors::accent();
        return count;
    }

    std::shared_ptr<seriesTableViewCell> cell = std::make_shared<seriesTableViewCell>();
};

TEST_F(NumberRowTest, FiveButtonsFillARowOfTheScreenWidth)
{
    for (int i = 0; i < 5; ++i) {
        auto button = cell->button(i + 1);
        // Button i sits at x = 64·i with a 2-point gap, so the fifth spans 256 to 318. Tags
        // outside 1 to 5 return nullptr.
        EXPECT_EQ(button->frame(), kit::Rect(i * 64, 2, 62, 31)) << i;
        EXPECT_EQ(button->superview(), cell);
    }
    EXPECT_EQ(cell->button(0), nullptr);
    EXPECT_EQ(cell->button(6), nullptr);
}

TEST_F(NumberRowTest, SetCellNumberHidesTheButtonsAfterTheLastEpisode)
{
    struct Case {
        int n;
        std::vector<bool> hidden;
    };
    // Only the first n buttons stay visible. A count of 5 or more, or a negative one, leaves all
    // five showing, and 0 hides them all.
    for (const auto& c : { Case { 0, { true, true, true, true, true } },
             Case { 3, { false, false, false, true, true } }, Case { 5, { false, false, false, false, false } },
             Case { 7, { false, false, false, false, false } }, Case { -1, { false, false, false, false, false } } }) {
        // A fresh cell for each case keeps earlier hides from carrying over.
        cell = std::make_shared<seriesTableViewCell>();
        cell->setCellNumber(c.n);
        EXPECT_EQ(hiddenButtons(), c.hidden) << c.n;
    }
}

TEST_F(NumberRowTest, OneButtonAtMostIsTeal)
{
    // Highlighting a second button clears the first, so only button 4 stays accent-coloured.
    cell->setbtnBackgrund(2);
    cell->setbtnBackgrund(4);
    EXPECT_EQ(tealButtons(), 1);
    EXPECT_TRUE(cell->button(4)->backgroundColor() == ShellColors::accent());
    cell->setRemovebtnAllBackgrund();
    EXPECT_EQ(tealButtons(), 0);
}

TEST_F(NumberRowTest, AButtonTellsItsPositionInTheRow)
{
    auto page = std::make_shared<ChoosingPage>();
    cell->setDelegate(page);
    cell->setFrame({ 0, 100, 320, 34 });
    window->addSubview(cell);
    // The button tagged 3 reports index 2, so the delegate receives the tag less one.
    tap(cell->button(3)->convertToWindow({ 10, 10 }));
    EXPECT_EQ(page->chosen, (std::vector<int> { 2 }));
}

namespace {

// A table of numbered rows whose last row holds `lastRow` episodes; it notes how each row it
// is handed looks before it fills it.
class NumberedRows : public kit::TableViewDataSource {
public:
    int numberOfRowsInSection(kit::TableView&, int) override { return 2; }
    // Every row gets button 1 highlighted, and row 1 hides buttons past lastRow when lastRow is
    // under five. Each dequeued cell is inspected before any of this is done to it.
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& indexPath) override
    {
        auto cell = std::dynamic_pointer_cast<seriesTableViewCell>(
            table.dequeueReusableCell(seriesTableViewCell::kReuseIdentifier));
        // The flag turns false for good as soon as any handed-out cell shows a hidden or non-white
        // button.
        for (int tag = 1; tag <= 5; ++tag)
            handedOutClean = handedOutClean && !cell->button(tag)->isHidden()
                && cell->button(tag)->backgroundColor() == kit::Color::whiteColor();
        if (indexPath.row == 1 && lastRow < 5)
            cell->setCellNumber(lastRow);
        cell->setbtnBackgrund(1);
        return cell;
    }
    int lastRow { 5 };
    bool handedOutClean { true };
};

} // namespace

TEST_F(NumberRowTest, ARowHandedOutAgainShowsAllFiveButtonsWhite)
{
    auto rows = std::make_shared<NumberedRows>();
    auto table = kit::TableView::make({ 0, 0, 320, 300 });
    table->registerCell(seriesTableViewCell::kReuseIdentifier, [] { return std::make_shared<seriesTableViewCell>(); });
    table->setDataSource(rows);
    window->addSubview(table);
    // The first layout hides buttons 3 to 5 on row 1 and colours button 1 on both rows. Reloading
    // with five then dequeues those same cells, which must come back with all buttons shown and
    // white.
    rows->lastRow = 2;
    table->layoutIfNeeded();
    rows->lastRow = 5;
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_TRUE(rows->handedOutClean);
    for (const auto& visible : table->visibleCells()) {
        auto row = std::static_pointer_cast<seriesTableViewCell>(visible);
        for (int tag = 1; tag <= 5; ++tag)
            EXPECT_FALSE(row->button(tag)->isHidden());
    }
}

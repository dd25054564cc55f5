/*
 * Drives the list edit mode against a real table view. A nav button toggles editing and a bottom
 * bar holding select-all and delete. Tapped rows are collected in the order they were tapped, the
 * delete title carries their count, and delete hands them to a callback. RecordList plays the
 * page's data source and delegate, forwarding row selection and deselection to the mode.
 */
#include "src/widgets/ListEditMode.h"

#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "tests/support/AppUiTest.h"

using namespace kit;

namespace {

// A page's list: `rows` rows of 106 points, whose selections go to the edit mode while editing.
class RecordList : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfRowsInSection(TableView&, int) override { return rows; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath&) override { return TableViewCell::make(); }
    void didSelectRow(TableView&, const IndexPath& indexPath) override { mode->rowSelected(indexPath); }
    void didDeselectRow(TableView&, const IndexPath& indexPath) override { mode->rowDeselected(indexPath); }

    int rows { 0 };
    std::shared_ptr<ListEditMode> mode;
};

class ListEditModeTest : public AppUiTest {
protected:
    void build(int rows)
    {
        page = View::make({ 0, 64, 320, 504 });
        window->addSubview(page);
        table = TableView::make({ 0, 0, 320, 464 });
        table->setRowHeight(106);
        page->addSubview(table);
        list = std::make_shared<RecordList>();
        list->rows = rows;
        table->setDataSource(list);
        table->setDelegate(list);
        // The mode is made after the table has its data source and delegate but before the first
        // reload, and list->mode is set right after so that the forwards have a target.
        mode = ListEditMode::make(table, *page);
        list->mode = mode;
        // Every report of the bar's state is kept, repeats included, so a case can compare the
        // whole sequence.
        mode->onBarShown = [this](bool shown) { barReports.push_back(shown); };
        table->reloadData();
        page->layoutIfNeeded();
    }

    // This is the window y of a point 50 points into the row: the page starts at 64 and rows are
    // 106 tall, so row 2 is tapped at 64 + 212 + 50 = 326.
    void tapRow(int row) { tap({ 160, 64 + 106.0 * row + 50 }); }

    std::string deleteTitle() const { return mode->deleteBut()->currentTitle(); }
    std::string selectAllTitle() const { return mode->allSelectBut()->currentTitle(); }

    std::shared_ptr<View> page;
    std::shared_ptr<TableView> table;
    std::shared_ptr<RecordList> list;
    std::shared_ptr<ListEditMode> mode;
    std::vector<bool> barReports;
};

TEST_F(ListEditModeTest, TheEditButtonSwitchesTheListAndTheBarShowsOnlyForRows)
{
    struct Case {
        int rows;
        bool barShown;
    };
    for (Case test : { Case { 3, true }, Case { 0, false } }) {
        build(test.rows);
        EXPECT_TRUE(mode->allSelAndDelView()->isHidden());
        // The bar is 40 points tall at the foot of the 504-point page: 568 − 64 − 40 = 464,
        // directly under the 464-point table.
        EXPECT_EQ(mode->allSelAndDelView()->frame(), Rect(0, 568 - 64 - 40, 320, 40));

        mode->navDeleteButton()->sendActions(ControlEvent::TouchUpInside);
        EXPECT_TRUE(table->isEditing());
        EXPECT_EQ(mode->navDeleteButton()->currentTitle(), "取消");
        EXPECT_TRUE(mode->navDeleteButton()->currentImage().name().empty());
        EXPECT_EQ(mode->allSelAndDelView()->isHidden(), !test.barShown) << test.rows << " rows";
        EXPECT_EQ(deleteTitle(), "删除");
        EXPECT_EQ(selectAllTitle(), "全选");

        mode->navDeleteButton()->sendActions(ControlEvent::TouchUpInside);
        EXPECT_FALSE(table->isEditing());
        EXPECT_TRUE(mode->allSelAndDelView()->isHidden());
        EXPECT_EQ(mode->navDeleteButton()->currentTitle(), "");
        EXPECT_EQ(mode->navDeleteButton()->currentImage().name(), "最近-删除");
        // With no rows the bar still reports false on entering, so each toggle reports once
        // whether or not the bar changes.
        EXPECT_EQ(barReports, (std::vector<bool> { test.barShown, false }));
        barReports.clear();
        page->removeFromSuperview();
    }
}

TEST_F(ListEditModeTest, TappedRowsAreKeptInTheOrderChosenAndCounted)
{
    build(3);
    mode->enterTheEditClick();
    tapRow(2);
    tapRow(0);
    // Index paths are {section, row}, and the array keeps tap order, row 2 before row 0.
    EXPECT_EQ(mode->editDataArray(), (std::vector<IndexPath> { { 0, 2 }, { 0, 0 } }));
    EXPECT_EQ(deleteTitle(), "删除(2)");
    // Tapping a selected row again deselects it and drops it from the array.
    tapRow(2);
    EXPECT_EQ(mode->editDataArray(), (std::vector<IndexPath> { { 0, 0 } }));
    EXPECT_EQ(deleteTitle(), "删除(1)");

    // Leaving and entering again starts from nothing.
    mode->enterTheEditClick();
    // Leaving clears both the array and the table's selection, and a fresh entry shows the bare
    // title with no count.
    mode->enterTheEditClick();
    EXPECT_TRUE(mode->editDataArray().empty());
    EXPECT_TRUE(table->indexPathsForSelectedRows().empty());
    EXPECT_EQ(deleteTitle(), "删除");
}

TEST_F(ListEditModeTest, SelectAllThenOneRowOffThenSelectAllAgainClearsEverything)
{
    build(3);
    mode->enterTheEditClick();
    mode->allSelectBut()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(table->indexPathsForSelectedRows().size(), 3u);
    EXPECT_EQ(selectAllTitle(), "取消全选");
    EXPECT_EQ(deleteTitle(), "删除(3)");

    tapRow(1);
    EXPECT_EQ(deleteTitle(), "删除(2)");
    EXPECT_EQ(selectAllTitle(), "取消全选") << "a single row leaves the toggle as it was";

    mode->allSelectBut()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_TRUE(table->indexPathsForSelectedRows().empty());
    EXPECT_TRUE(mode->editDataArray().empty());
    EXPECT_EQ(selectAllTitle(), "全选");
    // After select-all clears everything, the title shows a count of (0), unlike the bare title
    // seen on a fresh entry.
    EXPECT_EQ(deleteTitle(), "删除(0)");
}

TEST_F(ListEditModeTest, DeleteHandsTheSelectionToThePage)
{
    build(3);
    std::vector<IndexPath> handed;
    // onDelete reads editDataArray at the moment delete fires, so it receives the selection as it
    // stood then.
    mode->onDelete = [&] { handed = mode->editDataArray(); };
    mode->enterTheEditClick();
    tapRow(1);
    mode->deleteBut()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(handed, (std::vector<IndexPath> { { 0, 1 } }));
}

} // namespace

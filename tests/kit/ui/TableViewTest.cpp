/*
 * Exercises TableView's cell creation, reuse, layout, selection and editing against Rows, one
 * object acting as both data source and delegate. Rows records each row it was asked a cell for
 * and each select or deselect it was told about. MarkedCell counts its reuses and clears its mark,
 * so a test can see that a recycled cell was reset before cellForRow filled it again. The fixture
 * builds 100 rows in a 320×440 table in a window, and the tests expect 44-point rows when Rows
 * gives no height. tapRow taps through the window, as a finger would.
 */
#include "UiTest.h"

#include "kit/ui/AutomationDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"

#include <algorithm>

using namespace kit;

namespace {

// A cell that puts its own mark back when it is reused, as the pages' cells do.
class MarkedCell : public TableViewCell {
public:
    MarkedCell()
        : TableViewCell(Style::Default)
    {
    }
    int reuses { 0 };
    std::string mark;

protected:
    void prepareForReuse() override
    {
        // The base reset runs first, so whatever TableViewCell resets is reset here too, before
        // the count and the mark.
        TableViewCell::prepareForReuse();
        ++reuses;
        mark.clear();
    }
};

// The page's side: rows of one or more sections, with what the table asked and told.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<std::string> titles;
    // Empty leaves the height to the table, 44 by the tests below; once set, it applies to every
    // row.
    std::optional<double> height;
    // Each cellForRow request in order, so a test can tell which rows were given cells.
    std::vector<IndexPath> asked;
    std::vector<std::string> told;
    // Row indices, matched in any section, for which canEditRow answers false.
    std::set<int> notEditable;

    // Every section gets titles.size() rows; Sections below overrides this.
    int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(titles.size()); }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& indexPath) override
    {
        asked.push_back(indexPath);
        // Takes whatever cell the table made under "row"; only a MarkedCell gets a mark, so a
        // plain TableViewCell passes through.
        auto cell = table.dequeueReusableCell("row");
        cell->textLabel()->setText(titles[indexPath.row]);
        if (auto marked = std::dynamic_pointer_cast<MarkedCell>(cell))
            marked->mark = titles[indexPath.row];
        return cell;
    }
    std::optional<bool> canEditRow(TableView&, const IndexPath& indexPath) override
    {
        return !notEditable.contains(indexPath.row);
    }
    std::optional<double> heightForRow(TableView&, const IndexPath&) override { return height; }
    void didSelectRow(TableView&, const IndexPath& indexPath) override
    {
        told.push_back("select " + std::to_string(indexPath.row));
    }
    void didDeselectRow(TableView&, const IndexPath& indexPath) override
    {
        told.push_back("deselect " + std::to_string(indexPath.row));
    }
};

std::vector<int> rowsOf(const std::vector<IndexPath>& indexPaths)
{
    std::vector<int> rows;
    for (const auto& indexPath : indexPaths)
        rows.push_back(indexPath.row);
    return rows;
}

// Inclusive at both ends: range(0, 9) is ten rows.
std::vector<int> range(int first, int last)
{
    std::vector<int> rows;
    for (int row = first; row <= last; ++row)
        rows.push_back(row);
    return rows;
}

} // namespace

class TableViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = makeWindow();
        rows = std::make_shared<Rows>();
        for (int i = 0; i < 100; ++i)
            rows->titles.push_back("第" + std::to_string(i) + "集");
        table = TableView::make({ 0, 0, 320, 440 });
        // Every cell under "row" is a MarkedCell, which the reuse test casts to.
        table->registerCell("row", [] { return std::make_shared<MarkedCell>(); });
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
    }

    // A tap at the middle of a row on screen.
    void tapRow(int row)
    {
        // rectForRow is in the table's coordinates, hence the conversion to the window before
        // tapping.
        Rect r = table->rectForRow(IndexPath::forRow(row, 0));
        tap(*window, table->convertToWindow({ r.midX(), r.midY() }));
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Rows> rows;
    std::shared_ptr<TableView> table;
};

TEST_F(TableViewTest, OnlyTheRowsOnScreenHaveCells)
{
    // 440 / 44 gives exactly ten rows at offset 0.
    EXPECT_EQ(rowsOf(table->indexPathsForVisibleRows()), range(0, 9));
    EXPECT_EQ(rowsOf(rows->asked), range(0, 9)) << "no cell is made for a row off screen";
    EXPECT_EQ(table->contentSize().height, 100 * 44);

    // Scrolled by half a row, rows 0 and 10 each show 22 points, so eleven rows count.
    table->setContentOffset({ 0, 22 });
    EXPECT_EQ(rowsOf(table->indexPathsForVisibleRows()), range(0, 10)) << "half rows at both edges count";
    // Scrolled to the end at 4400 − 440 = 3960, rows 90 to 99 fill the screen exactly.
    table->setContentOffset({ 0, 4400 - 440 });
    EXPECT_EQ(rowsOf(table->indexPathsForVisibleRows()), range(90, 99));
    EXPECT_EQ(table->subviews().size(), 10u) << "the cells that scrolled away left the table";

    // At 106 points, 440 / 106 ≈ 4.15, so row 4 is partly on screen and row 3 starts at 3 × 106 =
    // 318.
    rows->height = 106;
    table->reloadData();
    table->setContentOffset({});
    EXPECT_EQ(rowsOf(table->indexPathsForVisibleRows()), range(0, 4));
    EXPECT_EQ(table->rectForRow(IndexPath::forRow(3, 0)), (Rect { 0, 318, 320, 106 }));
}

TEST_F(TableViewTest, AReusedCellIsResetAndShowsItsNewRow)
{
    auto first = std::dynamic_pointer_cast<MarkedCell>(table->cellForRow(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(first);
    table->selectRow(IndexPath::forRow(0, 0));
    EXPECT_TRUE(first->isSelected());

    // Offset 44 pushes row 0 wholly off the top and brings row 10 in, so the one freed cell is the
    // one reused.
    table->setContentOffset({ 0, 44 });
    auto reused = std::dynamic_pointer_cast<MarkedCell>(table->cellForRow(IndexPath::forRow(10, 0)));
    EXPECT_EQ(reused, first) << "row 0's cell came back for row 10";
    EXPECT_EQ(first->reuses, 1);
    EXPECT_FALSE(first->isSelected()) << "the selection of row 0 does not carry over";
    EXPECT_EQ(first->mark, "第10集");
    EXPECT_EQ(first->textLabel()->text(), "第10集");
    EXPECT_EQ(table->indexPathForCell(*first), IndexPath::forRow(10, 0));

    // Back at the top, row 0 gets a cell again and the table reapplies the selection it kept.
    table->setContentOffset({});
    EXPECT_TRUE(table->cellForRow(IndexPath::forRow(0, 0))->isSelected()) << "the table keeps the selection";
}

TEST_F(TableViewTest, SectionsHeaderViewsAndTheTableHeaderTakeTheirPlaces)
{
    // Two sections of 2 and 3 rows; titles needs only three entries because rows are indexed
    // without their section.
    class Sections : public Rows {
    public:
        int numberOfSections(TableView&) override { return 2; }
        int numberOfRowsInSection(TableView&, int section) override { return section == 0 ? 2 : 3; }
        std::optional<double> heightForHeaderInSection(TableView&, int section) override
        {
            // A 0.1-point header is tiny but still counted: row 0 starts at 60 + 0.1, under the
            // 60-point table header.
            return section == 0 ? 0.1 : 30;
        }
        std::shared_ptr<View> viewForHeaderInSection(TableView&, int section) override
        {
            auto view = View::make();
            // Tags 100 and 101 let the test find each header with viewWithTag.
            view->setTag(100 + section);
            return view;
        }
    };
    auto sections = std::make_shared<Sections>();
    sections->titles = { "a", "b", "c" };
    auto grouped = TableView::make({ 0, 0, 320, 440 }, TableView::Style::Grouped);
    grouped->registerCell("row", [] { return TableViewCell::make(); });
    grouped->setTableHeaderView(View::make({ 0, 0, 100, 60 }));
    grouped->setDataSource(sections);
    grouped->setDelegate(sections);
    window->addSubview(grouped);
    grouped->layoutIfNeeded();

    const double spacing = TableView::kGroupedSectionSpacing;
    EXPECT_EQ(grouped->tableHeaderView()->frame(), (Rect { 0, 0, 320, 60 })) << "as wide as the table";
    EXPECT_EQ(grouped->rectForRow(IndexPath::forRow(0, 0)).y(), 60 + 0.1);
    // Table header 60, section 0 header 0.1, two 44-point rows, then the grouped spacing before
    // section 1's header.
    double secondHeader = 60 + 0.1 + 2 * 44 + spacing;
    EXPECT_EQ(grouped->viewWithTag(101)->frame(), (Rect { 0, secondHeader, 320, 30 }));
    EXPECT_EQ(grouped->rectForRow(IndexPath::forRow(2, 1)), (Rect { 0, secondHeader + 30 + 2 * 44, 320, 44 }));
    // The content ends with another spacing after the last section's three rows.
    EXPECT_EQ(grouped->contentSize().height, secondHeader + 30 + 3 * 44 + spacing);
    // 50 points into section 1's rows falls inside its second row, which spans 44 to 88.
    EXPECT_EQ(grouped->indexPathForRowAt({ 10, secondHeader + 30 + 50 }), IndexPath::forRow(1, 1));
}

TEST_F(TableViewTest, ATapSelectsOneRowAndTellsTheDelegate)
{
    AutomationDriver driver;
    // A tap on row 3's text selects it. The tap on row 5 then deselects 3 before selecting 5,
    // since only one row stays selected.
    EXPECT_TRUE(driver.tap(ViewQuery::byText("第3集")));
    tapRow(5);
    EXPECT_EQ(rows->told, (std::vector<std::string> { "select 3", "deselect 3", "select 5" }));
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(5, 0));

    rows->told.clear();
    // The pan scrolls the table; advance runs the driver on past it before the button is added and
    // tapped.
    driver.pan({ 160, 300 }, { 160, 100 });
    driver.advance(3);
    auto cellButton = Button::make(Button::Type::Custom, { 0, 0, 60, 44 });
    table->visibleCells().front()->contentView()->addSubview(cellButton);
    Rect front = table->visibleCells().front()->frame();
    // x = 30 lies inside the 60-wide button at the cell's left edge, so the button takes the tap
    // instead of the row.
    tap(*window, table->convertToWindow({ 30, front.midY() }));
    EXPECT_TRUE(rows->told.empty()) << "neither a drag nor a tap on a button in the row selects it";

    table->reloadData();
    EXPECT_TRUE(table->indexPathsForSelectedRows().empty()) << "reloading clears the selection";
}

TEST_F(TableViewTest, EditingTogglesSeveralRowsAndTheListShrinksAfterDeletion)
{
    table->setAllowsMultipleSelectionDuringEditing(true);
    rows->notEditable = { 2 };
    table->setEditing(true);
    tapRow(1);
    // Row 2 cannot be edited, so its tap is dropped; tapping row 1 again deselects it, leaving
    // only row 4.
    tapRow(4);
    tapRow(2);
    tapRow(1);
    EXPECT_EQ(rows->told, (std::vector<std::string> { "select 1", "select 4", "deselect 1" }))
        << "a row that cannot be edited takes no tap";
    EXPECT_EQ(rowsOf(table->indexPathsForSelectedRows()), (std::vector<int> { 4 }));
    // While editing, the content view is shifted right by the selection mark's width.
    EXPECT_EQ(table->cellForRow(IndexPath::forRow(4, 0))->contentView()->frame().x(),
        TableViewCell::kSelectionMarkWidth);

    // Select all from code: the delegate hears nothing.
    rows->told.clear();
    // Selecting rows 0 to 9 from code, including row 4, which is already selected, leaves ten
    // selected and tells the delegate nothing.
    for (int row = 0; row < 10; ++row)
        table->selectRow(IndexPath::forRow(row, 0));
    EXPECT_EQ(table->indexPathsForSelectedRows().size(), 10u);
    EXPECT_TRUE(rows->told.empty());

    // The page deletes what is selected and reloads.
    auto selected = table->indexPathsForSelectedRows();
    // Erasing from the last selected path back keeps the indices still to be erased valid when the
    // rows come in ascending order. With rows 0–9 gone, the first row left is 第10集.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        rows->titles.erase(rows->titles.begin() + it->row);
    table->reloadData();
    table->setEditing(false);
    EXPECT_EQ(table->numberOfRowsInSection(0), 90);
    EXPECT_EQ(table->visibleCells().front()->textLabel()->text(), "第10集");
    EXPECT_EQ(table->visibleCells().front()->contentView()->frame().x(), 0);

    table->setEditing(true);
    table->setAllowsMultipleSelectionDuringEditing(false);
    tapRow(0);
    EXPECT_TRUE(rows->told.empty()) << "without multiple selection, editing rows take no taps";
}

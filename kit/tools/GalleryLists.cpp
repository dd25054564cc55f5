/*
 * Builds the gallery's lists page: a header with an edit button and a progress ring, a paging
 * carousel with dots, a table, a status strip with a delete button, and a grid of poster tiles,
 * all at fixed frames in a 320-point-wide view. ListsGalleryPage is the data source and delegate
 * of both the table and the grid, and the carousel's delegate; it holds their data in m_rows and
 * m_items. The refresh header and the load-more footer post a delayed reply on the main run loop
 * that changes that data, reloads the view and ends the refresh. Delegates and closures get the
 * page as a weak pointer, so it must be owned by a shared_ptr, as makeListsGalleryPage makes it.
 */
#include "GalleryLists.h"

#include "GalleryColors.h"
#include "kit/base/RunLoop.h"
#include "kit/services/CircularProgressView.h"
#include "kit/services/RefreshControl.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/TableView.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace kit;

namespace {

// How long the pretend server takes to answer a refresh or a load.
constexpr double kReplyDelay = 1;

// Sets frame, text, font and colour in one call; alignment and the rest are left to the caller.
std::shared_ptr<Label> makeLabel(const Rect& frame, const std::string& text, const Font& font, const Color& color)
{
    auto label = Label::make(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

// A grid tile: a coloured poster with a name under it.
class PosterCell : public CollectionViewCell {
public:
    // Subviews get no frames here; layoutSubviews sizes them once the cell has bounds.
    PosterCell()
    {
        m_poster->layer().setCornerRadius(8);
        contentView()->addSubview(m_poster);
        m_name->setTextAlignment(TextAlignment::Center);
        contentView()->addSubview(m_name);
    }

    void show(int number)
    {
        // Each channel is a base plus a step that wraps: red 40–199, green 90–209, blue 120–229.
        // Number 1 gives (77, 143, 149) and number 5 gives (65, 115, 155).
        m_poster->setBackgroundColor(
            Color::rgb(40 + number * 37 % 160, 90 + number * 53 % 120, 120 + number * 29 % 110));
        m_name->setText("影片" + std::to_string(number));
    }

protected:
    void layoutSubviews() override
    {
        CollectionViewCell::layoutSubviews();
        Rect b = bounds();
        // The poster takes all but the bottom 30 points, where the name sits; addGrid adds the
        // same 30 to the item height.
        m_poster->setFrame({ 0, 0, b.width(), b.height() - 30 });
        m_name->setFrame({ 0, b.height() - 30, b.width(), 30 });
    }

    void prepareForReuse() override
    {
        CollectionViewCell::prepareForReuse();
        // The poster colour needs no reset, since show sets it on every use.
        m_name->setText({});
    }

private:
    std::shared_ptr<View> m_poster { View::make() };
    std::shared_ptr<Label> m_name { makeLabel({}, {}, Font::system(12), Color::blackColor()) };
};

class ListsGalleryPage : public ViewController,
                         public TableViewDataSource,
                         public TableViewDelegate,
                         public CollectionViewDataSource,
                         public CollectionViewDelegate {
public:
    // Table
    int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(m_rows.size()); }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& indexPath) override
    {
        // A new cell gets its style, arrow and grey detail once; a reused cell already has them.
        auto cell = table.dequeueReusableCell("episode");
        if (!cell) {
            cell = TableViewCell::make(TableViewCell::Style::Subtitle, "episode");
            cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
            cell->detailTextLabel()->setTextColor(Color::rgb(138, 138, 138));
        }
        // Set on every call, because a reused cell still shows its last row's text.
        cell->textLabel()->setText(m_rows[indexPath.row]);
        cell->detailTextLabel()->setText("更新于今天");
        return cell;
    }
    void didSelectRow(TableView&, const IndexPath& indexPath) override
    {
        // While editing, a tap marks a row for deletion, so only the delete count changes and the
        // status stays.
        if (m_table->isEditing())
            return updateDeleteButton();
        m_status->setText("选中 " + m_rows[indexPath.row]);
    }
    // Outside editing the delete button is hidden, so this recount shows nothing.
    void didDeselectRow(TableView&, const IndexPath&) override { updateDeleteButton(); }

    // Grid
    int numberOfItemsInSection(CollectionView&, int) override { return m_items; }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& grid, const IndexPath& indexPath) override
    {
        // addGrid registers "poster" with a factory that makes PosterCell, which is the type the
        // cast expects. Item 0 shows as number 1.
        auto cell = std::dynamic_pointer_cast<PosterCell>(grid.dequeueReusableCell("poster"));
        if (cell)
            cell->show(indexPath.item() + 1);
        return cell;
    }
    void didSelectItem(CollectionView&, const IndexPath& indexPath) override
    {
        m_status->setText("选中 影片" + std::to_string(indexPath.item() + 1));
    }

    // The carousel's dot follows the page under the middle of the view.
    void scrollViewDidScroll(ScrollView& scrollView) override
    {
        // The page is also the table's and grid's delegate, so only the carousel's scrolling
        // passes; a zero width would divide by zero.
        if (&scrollView != m_carousel.get() || scrollView.bounds().width() <= 0)
            return;
        // Rounds to the nearest page: an offset of 500 over a width of 320 is 1.56, the third dot;
        // at exactly 480, lround takes 1.5 away from zero to 2.
        m_dots->setCurrentPage(
            static_cast<int>(std::lround(scrollView.contentOffset().x / scrollView.bounds().width())));
    }

protected:
    void viewDidLoad() override
    {
        auto root = view();
        root->setBackgroundColor(GalleryColors::pageGrey());
        // Twelve starting rows, "第1集" to "第12集".
        for (int i = 1; i <= 12; ++i)
            m_rows.push_back("第" + std::to_string(i) + "集");
        addHeader(*root);
        addCarousel(*root);
        addTable(*root);
        addStatusBar(*root);
        // Frames stack down the page: header 0–64, carousel 64–154, table 154–354, status strip
        // 354–384, grid 384–568.
        addGrid(*root);
        // The first refresh begins at once, as the list pages' do.
        View::performWithoutAnimation([&] { m_refreshHeader->beginRefreshing(); });
    }

private:
    std::weak_ptr<ListsGalleryPage> weakSelf()
    {
        return std::static_pointer_cast<ListsGalleryPage>(shared_from_this());
    }

    void addHeader(View& root)
    {
        auto header = View::make({ 0, 0, 320, 64 });
        header->setBackgroundColor(GalleryColors::accent());
        auto title = makeLabel({ 60, 20, 200, 44 }, "列表一览 Lists", Font::boldSystem(18), Color::whiteColor());
        title->setTextAlignment(TextAlignment::Center);
        header->addSubview(title);

        auto edit = Button::make(Button::Type::System, { 6, 24, 50, 36 });
        edit->setTitle("编辑");
        edit->setTintColor(Color::whiteColor());
        std::weak_ptr<ListsGalleryPage> weak = weakSelf();
        // The static_cast holds because this action is added to the edit button only.
        edit->addAction(ControlEvent::TouchUpInside, [weak](Control& control) {
            if (auto page = weak.lock())
                page->toggleEditing(static_cast<Button&>(control));
        });
        header->addSubview(edit);

        auto ring = CircularProgressView::make({ 268, 22, 40, 40 });
        ring->setTintColor(Color::whiteColor());
        ring->setBorderWidth(0);
        ring->setLineWidth(4);
        ring->setFillOnTouch(true);
        auto percent = makeLabel({ 0, 0, 32, 32 }, {}, Font::named("HelveticaNeue-UltraLight", 11),
            Color::whiteColor());
        percent->setTextAlignment(TextAlignment::Center);
        ring->setCentralView(percent);
        std::weak_ptr<Label> weakPercent = percent;
        // Formats with no decimals in a width of two: 0.35 gives "35%" and 0.05 gives " 5%". The
        // label is held weakly, and the text is skipped once it is gone.
        ring->onProgressChange = [weakPercent](CircularProgressView&, double progress) {
            char text[16];
            std::snprintf(text, sizeof text, "%2.0f%%", progress * 100);
            if (auto label = weakPercent.lock())
                label->setText(text);
        };
        // Set after the callback is installed, so this first value can reach the label.
        ring->setProgress(0.35);
        header->addSubview(ring);
        root.addSubview(header);
    }

    void addCarousel(View& root)
    {
        m_carousel = ScrollView::make({ 0, 64, 320, 90 });
        // With paging and a content width of four view widths, scrolling stops on whole 320-point
        // pages.
        m_carousel->setPagingEnabled(true);
        m_carousel->setShowsHorizontalScrollIndicator(false);
        m_carousel->setContentSize({ 4 * 320, 90 });
        m_carousel->setDelegate(weakSelf());
        for (int page = 0; page < 4; ++page) {
            auto slide = makeLabel(Rect { page * 320.0, 0, 320, 90 }, "第" + std::to_string(page + 1) + "页",
                Font::boldSystem(22), Color::whiteColor());
            slide->setTextAlignment(TextAlignment::Center);
            // Colours run from (50, 49, 55) on page 0 to (170, 49, 145) on page 3.
            slide->setBackgroundColor(Color::rgb(50 + 40 * page, 49, 55 + 30 * page));
            m_carousel->addSubview(slide);
        }
        root.addSubview(m_carousel);
        // The dots lie over the carousel's bottom 20 points (y 134–154). With interaction off they
        // only show the page that scrollViewDidScroll sets.
        m_dots = PageControl::make({ 0, 64 + 90 - 20, 320, 20 });
        m_dots->setNumberOfPages(4);
        m_dots->setUserInteractionEnabled(false);
        root.addSubview(m_dots);
    }

    void addTable(View& root)
    {
        m_table = TableView::make({ 0, 154, 320, 200 });
        m_table->setRowHeight(50);
        // Lets editing mode hold several selected rows for one delete.
        m_table->setAllowsMultipleSelectionDuringEditing(true);
        m_table->setDataSource(weakSelf());
        m_table->setDelegate(weakSelf());
        std::weak_ptr<ListsGalleryPage> weak = weakSelf();
        // The handler answers after kReplyDelay through the run loop. The weak page means a closed
        // page is neither kept alive nor called.
        m_refreshHeader = RefreshControl::attachHeader(*m_table, [weak] {
            RunLoop::main().postAfter(kReplyDelay, [weak] {
                if (auto page = weak.lock())
                    page->refreshed();
            });
        });
        root.addSubview(m_table);
    }

    void addStatusBar(View& root)
    {
        auto bar = View::make({ 0, 354, 320, 30 });
        bar->setBackgroundColor(Color::whiteColor());
        m_status = makeLabel({ 10, 0, 200, 30 }, "下拉表格刷新，上拉网格加载", Font::system(13),
            Color::rgb(100, 100, 100));
        bar->addSubview(m_status);
        m_delete = Button::make(Button::Type::System, { 220, 0, 90, 30 });
        m_delete->setTitle("删除");
        m_delete->setTitleColor(Color::redColor());
        // Stays hidden until toggleEditing turns editing on.
        m_delete->setHidden(true);
        std::weak_ptr<ListsGalleryPage> weak = weakSelf();
        m_delete->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto page = weak.lock())
                page->deleteSelectedRows();
        });
        bar->addSubview(m_delete);
        root.addSubview(bar);
    }

    void addGrid(View& root)
    {
        // Three columns of 98.33 points, plus 5-point insets on both sides and two 5-point gaps,
        // make 315 of 320, so three fit per row. Each item is about 160.8 tall, so the 184-point
        // grid shows one row at a time.
        double width = (320 - 25) / 3.0;
        auto layout = CollectionViewFlowLayout::make();
        layout->setItemSize({ width, static_cast<float>(width * 1.33 + 30) });
        layout->setMinimumLineSpacing(10);
        layout->setMinimumInteritemSpacing(5);
        layout->setSectionInset({ 5, 5, 5, 5 });
        m_grid = CollectionView::make({ 0, 384, 320, 184 }, layout);
        m_grid->setBackgroundColor(Color::whiteColor());
        m_grid->registerCell("poster", [] { return std::make_shared<PosterCell>(); });
        m_grid->setDataSource(weakSelf());
        m_grid->setDelegate(weakSelf());
        std::weak_ptr<ListsGalleryPage> weak = weakSelf();
        // The same delayed reply as the table's, ending in loaded.
        m_loadMore = RefreshControl::attachFooter(*m_grid, [weak] {
            RunLoop::main().postAfter(kReplyDelay, [weak] {
                if (auto page = weak.lock())
                    page->loaded();
            });
        });
        root.addSubview(m_grid);
    }

    void refreshed()
    {
        // Newest first: the first reply puts "新内容 1" at row 0, and the next puts "新内容 2" above it.
        // The refresh ends only after the rows and the reload are in place.
        m_rows.insert(m_rows.begin(), "新内容 " + std::to_string(++m_refreshes));
        m_table->reloadData();
        m_refreshHeader->endRefreshing();
    }

    void loaded()
    {
        // Six more items is two more rows of three.
        m_items += 6;
        m_grid->reloadData();
        m_loadMore->endRefreshing();
    }

    void toggleEditing(Button& edit)
    {
        // Flips editing. The title swaps between 编辑 and 取消, the delete button shows only while
        // editing, and its count is redone.
        bool editing = !m_table->isEditing();
        m_table->setEditing(editing);
        edit.setTitle(editing ? "取消" : "编辑");
        m_delete->setHidden(!editing);
        updateDeleteButton();
    }

    void updateDeleteButton()
    {
        size_t count = m_table->indexPathsForSelectedRows().size();
        // No selection shows plain 删除; three selected rows show 删除(3).
        m_delete->setTitle(count ? "删除(" + std::to_string(count) + ")" : "删除");
    }

    void deleteSelectedRows()
    {
        auto selected = m_table->indexPathsForSelectedRows();
        // Erasing from the back keeps the indices still to be removed on their rows, given the
        // paths come in ascending order. With rows 2 and 5 selected, 5 goes first; the other way
        // round, old row 5 would have moved to 4.
        for (auto it = selected.rbegin(); it != selected.rend(); ++it)
            m_rows.erase(m_rows.begin() + it->row);
        m_table->reloadData();
        updateDeleteButton();
    }

    // The table's rows, read by numberOfRowsInSection and cellForRow; refreshed and
    // deleteSelectedRows change them before each reload.
    std::vector<std::string> m_rows;
    // The grid's item count: it starts at 6, grows by 6 per load and is never lowered.
    int m_items { 6 };
    // Counts refreshes, to number the rows that refreshed adds.
    int m_refreshes { 0 };
    // Views are set by the builders in viewDidLoad and stay null until the view loads.
    std::shared_ptr<ScrollView> m_carousel;
    std::shared_ptr<PageControl> m_dots;
    std::shared_ptr<TableView> m_table;
    std::shared_ptr<RefreshControl> m_refreshHeader;
    std::shared_ptr<CollectionView> m_grid;
    std::shared_ptr<RefreshControl> m_loadMore;
    std::shared_ptr<Label> m_status;
    std::shared_ptr<Button> m_delete;
};

} // namespace

std::shared_ptr<ViewController> makeListsGalleryPage()
{
    return std::make_shared<ListsGalleryPage>();
}

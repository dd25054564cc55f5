/*
 * Adds multi-select editing to a table: a navigation button toggles editing, and a bottom bar with
 * select-all and delete shows while editing and the table has rows. The mode holds the table
 * weakly and keeps its own list of chosen index paths. The page feeds that list through
 * rowSelected and rowDeselected, select-all fills it, and the delete title counts it. The page
 * hears through onDelete and onBarShown, and rowsReloaded lets the bar follow rows appearing or
 * vanishing.
 */
#include "src/widgets/ListEditMode.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Color.h"
#include "kit/ui/Image.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/WeakCall.h"

#include <algorithm>

namespace {

constexpr const char* kEditImage = "最近-删除";
// Status bar and navigation bar above the page's view.
constexpr double kBarsAbove = 64;
constexpr double kEditBarHeight = 40;

// The platform's light text colour: white at 60 %.
kit::Color lightText()
{
    return kit::Color::whiteColor().withAlpha(0.6);
}

std::shared_ptr<kit::Button> barButton(const kit::Rect& frame, const char* title)
{
    auto button = kit::Button::make(kit::Button::Type::System, frame);
    button->setTitle(title);
    button->setTitleColor(ShellColors::accent());
    button->setBackgroundColor(lightText());
    return button;
}

bool hasRows(kit::TableView& table)
{
    // Counts only section 0; a table with no sections is false rather than queried.
    return table.numberOfSections() > 0 && table.numberOfRowsInSection(0) > 0;
}

} // namespace

std::shared_ptr<ListEditMode> ListEditMode::make(std::shared_ptr<kit::TableView> table, kit::View& pageView)
{
    // Owned before the builders run, because they call shared_from_this, which needs an existing
    // owner.
    std::shared_ptr<ListEditMode> mode(new ListEditMode(std::move(table)));
    mode->buildEditButton();
    mode->buildEditBar(pageView);
    return mode;
}

ListEditMode::ListEditMode(std::shared_ptr<kit::TableView> table)
    : m_table(table)
{
    // Lets several rows stay selected while editing, which select-all relies on.
    table->setAllowsMultipleSelectionDuringEditing(true);
}

std::shared_ptr<kit::Button> ListEditMode::makeEditButton()
{
    auto button = kit::Button::make(kit::Button::Type::System, kit::Rect(0, 0, 40, 25));
    button->setImage(kit::Image::named(kEditImage));
    button->setTintColor(kit::Color::whiteColor());
    return button;
}

void ListEditMode::showEditing(kit::Button& editButton, bool editing)
{
    // Editing shows the cancel title with no image; otherwise the edit image with an empty title.
    editButton.setTitle(editing ? "取消" : "");
    editButton.setImage(editing ? kit::Image() : kit::Image::named(kEditImage));
}

void ListEditMode::buildEditButton()
{
    m_navDeleteButton = makeEditButton();
    m_navDeleteButton->addAction(kit::ControlEvent::TouchUpInside,
        weakCall(shared_from_this(), &ListEditMode::enterTheEditClick));
}

void ListEditMode::buildEditBar(kit::View& pageView)
{
    const kit::Rect screen = kit::Screen::main().bounds();
    const double width = screen.width();
    // E.g. a 320 × 568 screen puts the bar at y 568 − 64 − 40 = 464, ending at 504, the page
    // view's bottom when it starts under the bars.
    m_allSelAndDelView = kit::View::make(
        kit::Rect(0, screen.height() - kBarsAbove - kEditBarHeight, width, kEditBarHeight));
    m_allSelAndDelView->setBackgroundColor(kit::Color::whiteColor());
    // Hidden until editing with rows shows it.
    m_allSelAndDelView->setHidden(true);

    // Two buttons 45 % wide, leaving 2.5 % at each edge and 5 % between them, with the divider at
    // 50 %.
    m_allSelectBut = barButton(kit::Rect(0.025 * width, 0, 0.45 * width, 38), "全选");
    m_allSelectBut->addAction(kit::ControlEvent::TouchUpInside,
        weakCall(shared_from_this(), &ListEditMode::allSelectOrCancelClick));
    m_deleteBut = barButton(kit::Rect(0.525 * width, 0, 0.45 * width, 38), "删除");
    // onDelete is read at tap time, so the page may set it after make.
    m_deleteBut->addAction(kit::ControlEvent::TouchUpInside, [weak = weak_from_this()](kit::Control&) {
        if (auto mode = weak.lock(); mode && mode->onDelete)
            mode->onDelete();
    });
    auto divider = kit::View::make(kit::Rect(0.5 * width, 5, 1, 30));
    divider->setBackgroundColor(ShellColors::accent());

    m_allSelAndDelView->addSubview(m_allSelectBut);
    m_allSelAndDelView->addSubview(m_deleteBut);
    m_allSelAndDelView->addSubview(divider);
    pageView.addSubview(m_allSelAndDelView);
}

std::shared_ptr<kit::BarButtonItem> ListEditMode::barButtonItem() const
{
    // Each call builds a new item around the one button, so every item shows the same toggle
    // state.
    return kit::BarButtonItem::make(m_navDeleteButton);
}

bool ListEditMode::isEditing() const
{
    auto table = m_table.lock();
    // A table already gone counts as not editing.
    return table && table->isEditing();
}

void ListEditMode::enterTheEditClick()
{
    auto table = m_table.lock();
    if (!table)
        return;
    // Toggle first, so every following step reads the new state.
    table->setEditing(!table->isEditing());
    showEditing(*m_navDeleteButton, table->isEditing());
    // Reset both ways, so a new edit session starts with nothing chosen and titles back to plain.
    resetSelection();
    // Leaving editing always hides the bar; entering shows it only when there are rows.
    showBar(table->isEditing() && hasRows(*table));
}

void ListEditMode::rowsReloaded()
{
    auto table = m_table.lock();
    if (!table || !table->isEditing())
        return;
    // The bar is toggled only when row presence changes, so onBarShown hears changes, not every
    // reload.
    const bool shown = hasRows(*table);
    if (shown != !m_allSelAndDelView->isHidden())
        showBar(shown);
}

void ListEditMode::showBar(bool shown)
{
    m_allSelAndDelView->setHidden(!shown);
    if (onBarShown)
        onBarShown(shown);
}

void ListEditMode::resetSelection()
{
    m_editDataArray.clear();
    m_selectAllOrNot = false;
    m_allSelectBut->setTitle("全选");
    m_deleteBut->setTitle("删除");
}

void ListEditMode::allSelectOrCancelClick()
{
    auto table = m_table.lock();
    if (!table)
        return;
    // Rebuilt from scratch either way: empty after cancel, every row after select all.
    m_editDataArray.clear();
    if (m_selectAllOrNot) {
        m_selectAllOrNot = false;
        // Deselects whatever the table has selected, rows tapped one by one included.
        for (const kit::IndexPath& indexPath : table->indexPathsForSelectedRows())
            table->deselectRow(indexPath, false);
        m_allSelectBut->setTitle("全选");
    } else {
        m_selectAllOrNot = true;
        // E.g. sections of 3 and 2 rows store 5 paths and the delete title reads 删除(5).
        for (int section = 0; section < table->numberOfSections(); ++section)
            for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
                table->selectRow({ section, row }, false);
                m_editDataArray.push_back({ section, row });
            }
        m_allSelectBut->setTitle("取消全选");
    }
    showCount();
}

bool ListEditMode::rowSelected(const kit::IndexPath& indexPath)
{
    if (!isEditing())
        return false;
    // Duplicates are skipped, so a repeated select keeps the count right.
    if (std::find(m_editDataArray.begin(), m_editDataArray.end(), indexPath) == m_editDataArray.end())
        m_editDataArray.push_back(indexPath);
    showCount();
    // True means the row was taken as an edit choice; outside editing the list is untouched and
    // false returns.
    return true;
}

bool ListEditMode::rowDeselected(const kit::IndexPath& indexPath)
{
    if (!isEditing())
        return false;
    // Removes every copy; a path not in the list changes nothing, though the title still
    // refreshes.
    std::erase(m_editDataArray, indexPath);
    showCount();
    return true;
}

void ListEditMode::showCount()
{
    // The count is the list's size, not the table's selection.
    m_deleteBut->setTitle("删除(" + std::to_string(m_editDataArray.size()) + ")");
}

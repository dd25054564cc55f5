/*
 * Runs the settings list in two grouped sections: the Wi-Fi switch row alone, then four rows that
 * push a page or ask to clear the cache. The row texts are filled on the table's first request for
 * its sections. The switch row is built afresh each time, while the other rows come from the
 * registered reusable cell. Clearing the cache goes through an alert whose answer starts
 * CacheCleaner and raises the clearing flag until the cleaner's completion runs.
 */
#include "src/personal/SetUpViewController.h"

#include "kit/ui/AlertView.h"
#include "kit/ui/NavigationController.h"
#include "src/personal/AboutOurViewController.h"
#include "src/personal/CacheCleaner.h"
#include "src/personal/CommonIssueViewController.h"
#include "src/personal/ExonerateDeclareViewController.h"
#include "src/personal/SetTableViewCell.h"
#include "src/widgets/WeakCall.h"

namespace {

// Section 1 row indices, in the order of the texts set in numberOfSections; the two must change
// together.
enum Entry { Questions, ClearCache, About, Disclaimer };
constexpr const char* kEntryIdentifier = "cell";

} // namespace

void SetUpViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    setTitle(kTitle);
    m_tableview = kit::TableView::make(view()->bounds(), kit::TableView::Style::Grouped);
    m_tableview->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
    // The page itself serves as both the table's data source and its delegate.
    auto self = sharedFrom(this);
    m_tableview->setDataSource(self);
    m_tableview->setDelegate(self);
    m_tableview->registerCell(kEntryIdentifier, [] {
        auto cell = kit::TableViewCell::make(kit::TableViewCell::Style::Value1, kEntryIdentifier);
        cell->setAccessoryType(kit::TableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    });
    view()->addSubview(m_tableview);
}

int SetUpViewController::numberOfSections(kit::TableView&)
{
    // Filled on the first call only; numberOfRowsInSection and cellForRow read it with at(), so
    // they rely on this having run.
    if (m_dataAry.empty())
        m_dataAry = { { kSwitchText }, { "常见问题", "清空缓存", "关于我们", "免责声明" } };
    return static_cast<int>(m_dataAry.size());
}

int SetUpViewController::numberOfRowsInSection(kit::TableView&, int section)
{
    return static_cast<int>(m_dataAry.at(static_cast<size_t>(section)).size());
}

std::shared_ptr<kit::TableViewCell> SetUpViewController::cellForRow(kit::TableView& table,
    const kit::IndexPath& indexPath)
{
    // The switch row is never dequeued: switchRow makes a new SetTableViewCell on every call.
    if (indexPath.section == 0)
        return switchRow();
    auto cell = table.dequeueReusableCell(kEntryIdentifier);
    cell->textLabel()->setText(m_dataAry.at(1).at(static_cast<size_t>(indexPath.row)));
    return cell;
}

// Made afresh each time, so it always shows the stored setting.
std::shared_ptr<kit::TableViewCell> SetUpViewController::switchRow()
{
    auto cell = std::make_shared<SetTableViewCell>();
    cell->text()->setText(kSwitchText);
    cell->switchBtn()->setOn(isWiFi());
    // The action holds the page weakly, so a tap on a row that outlives the page does nothing.
    std::weak_ptr<SetUpViewController> weak = sharedFrom(this);
    cell->switchBtn()->addAction(kit::ControlEvent::TouchUpInside, [weak](kit::Control& control) {
        if (auto self = weak.lock())
            self->isWiFiClick(static_cast<kit::Switch&>(control));
    });
    return cell;
}

std::optional<double> SetUpViewController::heightForHeaderInSection(kit::TableView&, int section)
{
    // The first section gets a near-zero header, and the second a 20-point gap above it.
    return section == 0 ? 0.1 : 20;
}

void SetUpViewController::isWiFiClick(kit::Switch& switchBtn)
{
    setIsWiFi(switchBtn.isOn());
}

void SetUpViewController::didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath)
{
    // Taps on the switch row itself are ignored; only the switch acts.
    if (indexPath.section != 1)
        return;
    auto navigation = navigationController();
    // Row numbers match Entry, so row 1 opens the cache warning; each push needs a navigation
    // controller and does nothing without one.
    switch (indexPath.row) {
    case Questions:
        if (navigation)
            navigation->pushViewController(std::make_shared<CommonIssueViewController>(), true);
        break;
    case ClearCache:
        askToClearTheCache();
        break;
    case About:
        if (navigation)
            navigation->pushViewController(std::make_shared<AboutOurViewController>(), true);
        break;
    case Disclaimer:
        if (navigation)
            navigation->pushViewController(std::make_shared<ExonerateDeclareViewController>(), true);
        break;
    default:
        break;
    }
    // Any section-1 tap reloads the whole list, which also rebuilds the switch row from the stored
    // setting.
    table.reloadData();
}

void SetUpViewController::askToClearTheCache()
{
    auto alert = kit::AlertView::make(kWarningTitle, kWarningMessage, kConfirm, { kCancel });
    // "确认" stands in the cancel button's place; the back key answers as "取消" does.
    alert->setBackButtonIndex(alert->firstOtherButtonIndex());
    // The answer comes back through alertViewClickedButtonAtIndex.
    alert->setDelegate(sharedFrom(this));
    alert->show();
}

void SetUpViewController::alertViewClickedButtonAtIndex(kit::AlertView&, int index)
{
    // Index 0 is "确认", passed in the cancel button's place; the "取消" index leaves the cache alone.
    if (index != 0)
        return;
    // Raised before the removal starts and lowered only by its completion, which holds the page
    // weakly so a closed page is not kept alive.
    m_clearingTheCache = true;
    std::weak_ptr<SetUpViewController> weak = sharedFrom(this);
    // Nothing shows either way; the page only knows when the folder is gone.
    CacheCleaner::clearCaches([weak] {
        if (auto page = weak.lock())
            page->m_clearingTheCache = false;
    });
}

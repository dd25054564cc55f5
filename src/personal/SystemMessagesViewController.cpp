/*
 * Shows the stored system messages and keeps their read marks in step across the file, the list
 * and the unread count. On load the page takes the shell's message slot, builds the table and the
 * empty-state label, and reads the file into m_data. It then subscribes to the store's read
 * notice. updateMessge, called by that notice or by the shell, empties m_data and reads the file
 * again. Selecting a row marks that message read, then pushes the detail page with it.
 */
#include "src/personal/SystemMessagesViewController.h"

#include "kit/ui/NavigationController.h"
#include "src/personal/MessageFile.h"
#include "src/personal/SystemMessageTableViewCell.h"
#include "src/personal/SystemMessgeDetileViewController.h"
#include "src/personal/UnreadMessages.h"
#include "src/store/KSBMessageRecord.h"
#include "src/store/RecordStore.h"
#include "src/widgets/AppShell.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/WeakCall.h"

#include <algorithm>

void SystemMessagesViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    auto self = sharedFrom(this);
    // The shell can now call updateMessge when a message arrives; the detail page empties this
    // slot when it disappears.
    if (auto shell = AppShell::shared())
        shell->setKdelegate(self);
    setTitle(kTitle);

    m_tableview = kit::TableView::make(view()->bounds(), kit::TableView::Style::Grouped);
    m_tableview->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
    m_tableview->setDataSource(self);
    m_tableview->setDelegate(self);
    m_tableview->registerCell(SystemMessageTableViewCell::kIdentifier,
        [] { return std::make_shared<SystemMessageTableViewCell>(); });
    view()->addSubview(m_tableview);

    m_isnullView = kit::Label::make({ 0, 120, view()->bounds().width(), 30 });
    m_isnullView->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth);
    m_isnullView->setText(kEmptyText);
    m_isnullView->setTextAlignment(kit::TextAlignment::Center);
    m_isnullView->setTextColor(ShellColors::messageText());
    view()->addSubview(m_isnullView);

    // The label must exist before this call, since getDataresult sets its visibility.
    getDataresult();
    // Opened while the launch still reads the messages: shown once read.
    m_messagesRead = MessageFile::store().onRead([this] { updateMessge(); });
}

void SystemMessagesViewController::viewWillAppear(bool animated)
{
    KSBBaseViewController::viewWillAppear(animated);
    // Redraws from m_data as it stands; the file is not read again here.
    m_tableview->reloadData();
}

void SystemMessagesViewController::getDataresult()
{
    // Appends rather than replaces, so a caller wanting a fresh list must clear m_data first, as
    // updateMessge does.
    for (kit::Value& message : MessageFile::read())
        m_data.push_back(std::move(message));
    m_isnullView->setHidden(!m_data.empty());
}

void SystemMessagesViewController::updateMessge()
{
    // Without a loaded view there is no table or label to update.
    if (!isViewLoaded())
        return;
    m_data.clear();
    getDataresult();
    m_tableview->reloadData();
}

int SystemMessagesViewController::numberOfRowsInSection(kit::TableView&, int)
{
    return static_cast<int>(m_data.size());
}

std::shared_ptr<kit::TableViewCell> SystemMessagesViewController::cellForRow(kit::TableView& table,
    const kit::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<SystemMessageTableViewCell>(
        table.dequeueReusableCell(SystemMessageTableViewCell::kIdentifier));
    const kit::Value& message = m_data.at(static_cast<size_t>(indexPath.row));
    cell->textLabel()->setText(message[KSBMessageRecord::title].stringValue());
    cell->detailTextLabel()->setText(message[KSBMessageRecord::content].stringValue());
    // setUnread adds or removes the dot, so a reused row matches this message.
    cell->setUnread(MessageFile::isUnread(message));
    return cell;
}

std::optional<double> SystemMessagesViewController::heightForRow(kit::TableView&, const kit::IndexPath&)
{
    // Matches the 60-point row the message cell is sized for.
    return kRowHeight;
}

// Next to nothing: the list has no section header or footer to speak of.
std::optional<double> SystemMessagesViewController::heightForHeaderInSection(kit::TableView&, int)
{
    return 0.1;
}
std::optional<double> SystemMessagesViewController::heightForFooterInSection(kit::TableView&, int)
{
    return 0.1;
}

void SystemMessagesViewController::didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row);
    // An index past the list is ignored.
    if (row >= m_data.size())
        return;
    // Marking comes before the push, so the count is already updated when the detail page checks
    // it on load.
    countTheReading(m_data[row]);
    auto detail = std::make_shared<SystemMessgeDetileViewController>();
    detail->setDicData(m_data[row]);
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
    // Redraws the tapped row without its dot.
    table.reloadData();
}

void SystemMessagesViewController::countTheReading(kit::Value& message)
{
    // Example: with three messages and one unread, tapping that one writes the mark, updates
    // m_data's copy and counts one off. Tapping a read one later, with none unread, zeroes the
    // count.
    if (MessageFile::isUnread(message)) {
        // A failed write is not reported: the list and the count move on all the same.
        MessageFile::markRead(message);
        // The copy in memory changes too, because the file is read again only by updateMessge.
        message.set(KSBMessageRecord::isExamine, KSBMessageRecord::read);
        UnreadMessages::oneRead();
    } else if (everyMessageRead()) {
        UnreadMessages::noneLeft();
    }
}

bool SystemMessagesViewController::everyMessageRead() const
{
    // True for an empty list as well.
    return std::none_of(m_data.begin(), m_data.end(),
        [](const kit::Value& message) { return MessageFile::isUnread(message); });
}

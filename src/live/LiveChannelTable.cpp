/*
 * Backs a hidden, translucent grouped table with a shared channel array, acting as its data source
 * and delegate. make builds the table view and wires this object into it, and show animates the
 * table into view. A row selection flashes the cell, schedules hide and passes the channel to the
 * chosen callback. Rows map one to one onto array entries.
 */
#include "src/live/LiveChannelTable.h"

#include "kit/base/RunLoop.h"
#include "kit/base/Text.h"
#include "src/live/LiveListSecondTableViewCell.h"

std::shared_ptr<LiveChannelTable> LiveChannelTable::make(kit::Rect frame, std::shared_ptr<const kit::Array> channels,
    Chosen chosen)
{
    // The table view is made after the object so it can be handed the shared pointer as data
    // source and delegate, which the constructor cannot do.
    auto table = std::make_shared<LiveChannelTable>(std::move(channels), std::move(chosen));
    table->m_tableView = kit::TableView::make(frame, kit::TableView::Style::Grouped);
    const auto& view = table->m_tableView;
    view->setBackgroundColor(kit::Color::blackColor());
    view->setAlpha(0.8);
    view->setHidden(true);
    view->setDataSource(table);
    view->setDelegate(table);
    return table;
}

LiveChannelTable::LiveChannelTable(std::shared_ptr<const kit::Array> channels, Chosen chosen)
    : m_channels(std::move(channels))
    , m_chosen(std::move(chosen))
{
}

void LiveChannelTable::show()
{
    kit::View::animate(kShowDuration, [view = m_tableView] { view->setHidden(false); });
}

void LiveChannelTable::hide()
{
    m_tableView->setHidden(true);
}

int LiveChannelTable::numberOfRowsInSection(kit::TableView&, int)
{
    return static_cast<int>(m_channels->size());
}

std::shared_ptr<kit::TableViewCell> LiveChannelTable::cellForRow(kit::TableView& table, const kit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LiveListSecondTableViewCell>(
        table.dequeueReusableCell(LiveListSecondTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = LiveListSecondTableViewCell::make(table.bounds().width());
    const kit::Value& channel = (*m_channels)[static_cast<std::size_t>(indexPath.row)];
    // Rows count from 1, so row 0 shows "1".
    cell->numberLabel()->setText(kit::Text::format("%d", indexPath.row + 1));
    cell->channelName()->setText(channel["Name"].decimalText());
    cell->progName()->setText(channel["NowProgram"].decimalText());
    return cell;
}

std::optional<double> LiveChannelTable::heightForRow(kit::TableView&, const kit::IndexPath&)
{
    return LiveListSecondTableViewCell::kRowHeight;
}

std::optional<double> LiveChannelTable::heightForHeaderInSection(kit::TableView&, int)
{
    return 1.0;
}

void LiveChannelTable::didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row past the array's end does nothing, not even the flash.
    if (row >= m_channels->size())
        return;
    if (auto cell = std::dynamic_pointer_cast<LiveListSecondTableViewCell>(table.cellForRow(indexPath))) {
        kit::View::animate(
            kRowFlashDuration, [flash = cell->view()] { flash->setBackgroundColor(kit::Color::grayColor()); },
            [flash = cell->view()](bool) { flash->setBackgroundColor(kit::Color::blackColor()); });
    }
    // The delayed hide holds the table weakly, so a table released within 0.5 s is not touched.
    kit::RunLoop::main().postAfter(kHidesAfter, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->hide();
    });
    // The callback runs right away, before the flash ends and the table hides.
    m_chosen((*m_channels)[row]);
}

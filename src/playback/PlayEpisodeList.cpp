/*
 * Holds the page's episode list and draws it in one of three ways. A single episode gets one
 * titled button. The variety category gets full-width rows. Other lists get numbered buttons, five
 * to a row, split into segments of kSegmentSize and chosen with a segmented control. Three
 * positions drive it: the segment being played, the segment shown and the playing row within its
 * segment, plus the one-based playing number as text. setPlayingPosition, advance and the choice
 * methods move these, and cell reads them to highlight. build must run before the table-facing
 * methods.
 */
#include "src/playback/PlayEpisodeList.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "src/playback/PlaybackColors.h"
#include "src/playback/VarietyTableViewCell.h"
#include "src/playback/seriesTableViewCell.h"
#include "src/widgets/KSBSengmentedControl.h"
#include "src/widgets/ShellColors.h"

#include <algorithm>

namespace {

constexpr double kVarietyRowHeight = 44;
// Buttons per numbered row; row counts, cell slots and the highlight all divide by this.
constexpr int kButtonsPerRow = 5;
const char* const kVarietyCategory = "综艺";

double screenWidth()
{
    return kit::Screen::main().bounds().size.width;
}

// Ceiling division: with a segment size of 50, 120 episodes give 3 segments, 100 give 2 and 0 give
// 0.
std::int64_t segmentCountOf(std::size_t episodes)
{
    const auto size = static_cast<std::size_t>(PlayEpisodeList::kSegmentSize);
    return static_cast<std::int64_t>((episodes + size - 1) / size);
}

} // namespace

kit::Value PlayEpisodeList::topAncestor(const kit::Value& category)
{
    // Climbs while a "Parent" dictionary exists and returns a copy of the last category reached.
    const kit::Value* current = &category;
    // A "Parent" that is not a dictionary ends the climb where it stands.
    while ((*current)["Parent"].isDictionary())
        current = &(*current)["Parent"];
    return *current;
}

bool PlayEpisodeList::isVarietyShow(const KSBVideoInfoModel& video)
{
    const auto& category = video.VideoType();
    if (!category)
        return false;
    // With a parent, only the top ancestor's name decides, not the category's own name.
    if (category->Parent().isDictionary())
        return topAncestor(category->Parent())["Name"].stringValue() == kVarietyCategory;
    return category->Name().stringValue() == kVarietyCategory;
}

void PlayEpisodeList::setPlayingPosition(std::int64_t episode)
{
    // With a segment size of 50, episode 123 gives number "124", row 23 and segment 2, which also
    // becomes the shown segment.
    m_playingNumber = std::to_string(episode + 1);
    m_rowInSegment = episode % kSegmentSize;
    m_playingSegment = m_shownSegment = episode / kSegmentSize;
}

void PlayEpisodeList::markPlaying(std::int64_t episode)
{
    // Only the number changes; the segment and row positions stay where they were.
    m_playingNumber = std::to_string(episode + 1);
}

std::optional<std::int64_t> PlayEpisodeList::advance()
{
    const auto count = static_cast<std::int64_t>(m_episodes.size());
    // Before the last segment, step one row, or from the segment's last row move to row 0 of the
    // next segment and show it. In the last segment, the final episode resets every position to
    // zero and returns nothing; any other episode steps one row.
    if (m_playingSegment < m_segmentCount - 1) {
        if (m_rowInSegment > kSegmentSize - 2) {
            m_playingSegment += 1;
            m_shownSegment = m_playingSegment;
            moveSegmentControlTo(m_shownSegment);
            m_rowInSegment = 0;
        } else {
            m_rowInSegment += 1;
        }
    } else if (playingIndex() + 1 == count) {
        m_shownSegment = m_playingSegment = m_rowInSegment = 0;
        return std::nullopt;
    } else {
        m_rowInSegment += 1;
    }
    // The number is parsed back from its own text and raised by one, independent of the row
    // arithmetic above.
    m_playingNumber = std::to_string(kit::Value(m_playingNumber).integerValue() + 1);
    return playingIndex();
}

void PlayEpisodeList::moveSegmentControlTo(std::int64_t segment)
{
    // The control refuses an index it does not have with an alert of its own; a position from a
    // stale record must not reach it.
    if (m_segmentControl && segment >= 0 && segment < m_segmentCount)
        m_segmentControl->changeSegmentedControlWithIndex(static_cast<int>(segment));
}

const std::shared_ptr<kit::TableView>& PlayEpisodeList::build(const kit::Rect& frame, std::size_t count, bool isVariety,
    const Delegates& delegates)
{
    // Rebuilding replaces the table and clears the segment slice; with count 1 the list must hold
    // an episode, because the header reads its front.
    m_isVariety = isVariety;
    m_buttons = delegates.buttons;
    m_segmentEpisodes.clear();
    m_table = kit::TableView::make(frame);
    m_table->setBackgroundColor(ShellColors::pageBackground());
    if (count == 1)
        buildSingleEpisodeHeader(*m_episodes.front());
    else
        buildSegments(count, delegates);
    m_table->setDataSource(delegates.dataSource);
    m_table->setDelegate(delegates.tableDelegate);
    m_table->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
    return m_table;
}

void PlayEpisodeList::reload()
{
    if (m_table)
        m_table->reloadData();
}

void PlayEpisodeList::buildSingleEpisodeHeader(const Episode& episode)
{
    const double width = screenWidth();
    auto header = kit::View::make({ 0, 0, width, 60 });
    header->setBackgroundColor(ShellColors::pageBackground());
    auto button = kit::Button::make(kit::Button::Type::System, { 20, 10, width - 40, 40 });
    button->setBackgroundColor(ShellColors::accent());
    button->layer().setCornerRadius(2);
    button->setClipsToBounds(true);
    button->setTitle(episode.Name().stringValue());
    button->setTitleColor(kit::Color::whiteColor());
    header->addSubview(button);
    m_table->setTableHeaderView(header);
}

void PlayEpisodeList::buildSegments(std::size_t count, const Delegates& delegates)
{
    const std::int64_t size = kSegmentSize;
    m_segmentCount = segmentCountOf(count);
    std::vector<std::string> titles;
    for (std::int64_t segment = 0; segment < m_segmentCount; ++segment) {
        // The last segment ends at count and the others at a whole segment: size 50 and 120
        // episodes give "1~50", "51~100" and "101~120".
        const std::int64_t last = segment + 1 < m_segmentCount ? segment * size + size
                                                               : static_cast<std::int64_t>(count);
        titles.push_back(std::to_string(segment * size + 1) + "~" + std::to_string(last));
    }
    // The slice starts at segment 0 whatever the playing position; showSegment refills it later.
    fillSegment(0);
    m_segmentControl = KSBSengmentedControl::make(0, 0, screenWidth(), titles, 14, false, 60,
        PlaybackColors::switchColors(), delegates.segments);
    // The control is always made, so moveSegmentControlTo can reach it, but it is mounted as the
    // header only for non-variety lists longer than one segment.
    if (!m_isVariety && count > static_cast<std::size_t>(size))
        m_table->setTableHeaderView(m_segmentControl);
}

void PlayEpisodeList::fillSegment(std::int64_t segment)
{
    const auto count = static_cast<std::int64_t>(m_episodes.size());
    // Clamped so an out-of-range segment yields an empty slice instead of reading past the list.
    const std::int64_t first = std::clamp<std::int64_t>(segment * kSegmentSize, 0, count);
    const std::int64_t end = std::min(first + kSegmentSize, count);
    m_segmentEpisodes.assign(m_episodes.begin() + first, m_episodes.begin() + end);
}

int PlayEpisodeList::numberOfRows() const
{
    // Fewer than two episodes give no rows; a single episode is shown by the header button alone.
    if (m_episodes.size() < 2)
        return 0;
    if (m_isVariety)
        return static_cast<int>(m_episodes.size());
    // Five buttons a row, rounded up: 12 episodes in the slice give 3 rows.
    return static_cast<int>((m_segmentEpisodes.size() + kButtonsPerRow - 1) / kButtonsPerRow);
}

double PlayEpisodeList::rowHeight() const
{
    // Numbered rows scale with the screen: a width of 375 gives 36.5 + 3 = 39.5.
    return m_isVariety ? kVarietyRowHeight : (screenWidth() - 10) / 10 + 3;
}

std::shared_ptr<kit::TableViewCell> PlayEpisodeList::cell(kit::TableView& table, int row) const
{
    if (m_isVariety) {
        auto cell = std::dynamic_pointer_cast<VarietyTableViewCell>(
            table.dequeueReusableCell(VarietyTableViewCell::kReuseIdentifier));
        if (!cell)
            cell = std::make_shared<VarietyTableViewCell>();
        cell->setSelectionStyle(kit::TableViewCell::SelectionStyle::None);
        // An out-of-range row gets a blank cell instead of an index past the list.
        if (row < 0 || static_cast<std::size_t>(row) >= m_episodes.size())
            return cell;
        const auto& episode = *m_episodes[static_cast<std::size_t>(row)];
        cell->name()->setText(episode.Tag().decimalText() + episode.Introduction().decimalText());
        // The number is one-based, so row 3 is highlighted when the number is "4".
        const bool playing = kit::Value(m_playingNumber).integerValue() - 1 == row;
        cell->name()->setBackgroundColor(playing ? ShellColors::accent() : kit::Color::whiteColor());
        return cell;
    }

    auto cell = std::dynamic_pointer_cast<seriesTableViewCell>(
        table.dequeueReusableCell(seriesTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<seriesTableViewCell>();
    cell->setDelegate(m_buttons);
    cell->setSelectionStyle(kit::TableViewCell::SelectionStyle::None);
    const auto count = static_cast<int>(m_segmentEpisodes.size());
    // Fills slots 1 to 5 from the slice: row 2 takes slice entries 10 to 14.
    for (int i = row * kButtonsPerRow; i < row * kButtonsPerRow + kButtonsPerRow && i < count; ++i)
        cell->setbtnTitle(m_segmentEpisodes[static_cast<std::size_t>(i)]->Tag().decimalText(), i % kButtonsPerRow + 1);
    const bool lastRow = (row + 1) * kButtonsPerRow >= count;
    // A short last row tells the cell how many slots it uses: 12 entries leave 2.
    if (lastRow && count % kButtonsPerRow != 0)
        cell->setCellNumber(count % kButtonsPerRow);
    // Highlights only while the playing segment is shown: row 23 of the segment lands on cell row
    // 4, slot 4.
    if (m_playingSegment == m_shownSegment && m_rowInSegment / kButtonsPerRow == row)
        cell->setbtnBackgrund(static_cast<int>(m_rowInSegment % kButtonsPerRow) + 1);
    return cell;
}

std::optional<std::int64_t> PlayEpisodeList::choiceOfRow(int row) const
{
    // Numbered rows answer through their buttons; a variety row plays its episode and leaves the
    // segment position as it was.
    if (!m_isVariety)
        return std::nullopt;
    return row;
}

std::optional<std::int64_t> PlayEpisodeList::choiceOfButton(kit::TableViewCell& cell, int index)
{
    // A cell no longer in the table, or a call before build, gives no choice.
    auto indexPath = m_table ? m_table->indexPathForCell(cell) : std::nullopt;
    if (!indexPath)
        return std::nullopt;
    const std::int64_t row = indexPath->row;
    // The shown segment becomes the playing one: row 2 with index 3 gives row 13, and in segment 1
    // of size 50, list index 63.
    m_playingSegment = m_shownSegment;
    m_rowInSegment = row * kButtonsPerRow + index;
    return m_shownSegment * kSegmentSize + m_rowInSegment;
}

std::int64_t PlayEpisodeList::choiceInList(std::int64_t index)
{
    // Sets the playing segment and row from a list index and moves the control, but leaves the
    // shown segment and its slice unchanged.
    m_playingSegment = index / kSegmentSize;
    m_rowInSegment = index % kSegmentSize;
    moveSegmentControlTo(m_playingSegment);
    return index;
}

bool PlayEpisodeList::showSegment(const KSBSengmentedControl& control, int segment)
{
    // Other controls are ignored and answered with false.
    if (&control != m_segmentControl.get())
        return false;
    // Only the shown segment changes; the highlight comes back once the playing segment is shown
    // again.
    m_shownSegment = segment;
    fillSegment(segment);
    reload();
    return true;
}

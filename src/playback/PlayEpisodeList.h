#pragma once

#include "kit/base/Value.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "src/model/KSBVideoDetailListSingleModel.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/playback/seriesTableViewCellDelegate.h"
#include "src/widgets/KSBSengmentedControlDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class TableView;
class TableViewCell;
} // namespace kit
class KSBSengmentedControl;

// The play page's episodes and the position of the one playing: the list of the detail, its
// segments of 20 (the segment selector, the segment shown) and the episode table built from them:
// one teal button for a single episode, rows of five numbered buttons, or one row per episode for a
// variety show. It works out which episode a choice or "next" plays; the page plays it. Owned by
// the page; main thread only.
class PlayEpisodeList {
public:
    using Episode = KSBVideoDetailListSingleModel;
    using EpisodeList = std::vector<std::shared_ptr<Episode>>;

    // Episodes in one segment.
    static constexpr std::int64_t kSegmentSize = 20;

    // Whom the list's views report to: the page.
    struct Delegates {
        std::weak_ptr<KSBSengmentedControlDelegate> segments;
        std::weak_ptr<kit::TableViewDataSource> dataSource;
        std::weak_ptr<kit::TableViewDelegate> tableDelegate;
        std::weak_ptr<seriesTableViewCellDelegate> buttons;
    };

    // The top ancestor of a category dictionary; a "Parent" that is not a dictionary ends the climb.
    static kit::Value topAncestor(const kit::Value& category);
    // Whether the video's category, or its top ancestor, is named "综艺".
    static bool isVarietyShow(const KSBVideoInfoModel& video);

    void append(const EpisodeList& episodes) { m_episodes.insert(m_episodes.end(), episodes.begin(), episodes.end()); }

    // Playing position
    // The episode (0-based) plays and its segment is the one shown.
    void setPlayingPosition(std::int64_t episode);
    // The episode (0-based) plays; the segment position stays as it was.
    void markPlaying(std::int64_t episode);
    // Moves on to the next episode and gives its index; after the last one the position goes back
    // to the first and nothing is given.
    std::optional<std::int64_t> advance();
    // Shows the segment on the selector, when it has one; a segment it does not have is refused.
    void moveSegmentControlTo(std::int64_t segment);

    // The table, not yet in a view, laid out for `count` episodes: one button, or segments.
    const std::shared_ptr<kit::TableView>& build(const kit::Rect& frame, std::size_t count, bool isVariety,
        const Delegates& delegates);
    void reload();

    // The table's answers and the choices in it; a choice gives the episode to play.
    int numberOfRows() const;
    double rowHeight() const;
    std::shared_ptr<kit::TableViewCell> cell(kit::TableView& table, int row) const;
    std::optional<std::int64_t> choiceOfRow(int row) const;
    std::optional<std::int64_t> choiceOfButton(kit::TableViewCell& cell, int index);
    // A choice in the landscape list: its segment becomes the playing and the shown one.
    std::int64_t choiceInList(std::int64_t index);
    // A segment chosen on the selector is shown; false when `control` is not the selector.
    bool showSegment(const KSBSengmentedControl& control, int segment);

    const EpisodeList& episodes() const { return m_episodes; }
    const EpisodeList& segmentEpisodes() const { return m_segmentEpisodes; }
    const std::shared_ptr<kit::TableView>& table() const { return m_table; }
    const std::shared_ptr<KSBSengmentedControl>& segmentControl() const { return m_segmentControl; }
    std::int64_t segmentCount() const { return m_segmentCount; }
    std::int64_t shownSegment() const { return m_shownSegment; }
    std::int64_t playingSegment() const { return m_playingSegment; }
    std::int64_t rowInSegment() const { return m_rowInSegment; }
    std::int64_t playingIndex() const { return m_playingSegment * kSegmentSize + m_rowInSegment; }
    // The playing episode's 1-based number as decimal text.
    const std::string& playingNumber() const { return m_playingNumber; }
    bool isVariety() const { return m_isVariety; }

private:
    void buildSingleEpisodeHeader(const Episode& episode);
    void buildSegments(std::size_t count, const Delegates& delegates);
    void fillSegment(std::int64_t segment);

    EpisodeList m_episodes;
    EpisodeList m_segmentEpisodes;
    std::int64_t m_segmentCount { 0 };
    std::int64_t m_shownSegment { 0 };
    std::int64_t m_playingSegment { 0 };
    std::int64_t m_rowInSegment { 0 };
    std::string m_playingNumber { "1" };
    bool m_isVariety { false };
    std::weak_ptr<seriesTableViewCellDelegate> m_buttons;
    std::shared_ptr<kit::TableView> m_table;
    std::shared_ptr<KSBSengmentedControl> m_segmentControl;
};

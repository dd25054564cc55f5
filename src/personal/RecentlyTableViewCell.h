#pragma once

#include "kit/base/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/personal/RecentlyTableViewCellDelegate.h"

#include <memory>

// A row of the watch history: the poster, the video's name, the episode, the position reached, and
// the download button. The page fills the picture and the labels; the button is the row's own: it
// makes the recorded address playable (rewritten, or resolved through the server when the record
// says so) and hands a copy of the record with that address to the delegate. A record whose address
// cannot be made playable goes nowhere.
class RecentlyTableViewCell : public kit::TableViewCell {
public:
    static std::shared_ptr<RecentlyTableViewCell> make(std::weak_ptr<RecentlyTableViewCellDelegate> delegate);
    RecentlyTableViewCell();

    // The history record the row shows; the row never changes it.
    const kit::Value& recentDic() const { return m_recentDic; }
    void setRecentDic(kit::Value record) { m_recentDic = std::move(record); }

    std::shared_ptr<RecentlyTableViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<RecentlyTableViewCellDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<kit::ImageView>& pictureImageView() const { return m_pictureImageView; }
    const std::shared_ptr<kit::Label>& nameLael() const { return m_nameLael; }
    const std::shared_ptr<kit::Label>& numberLabel() const { return m_numberLabel; }
    const std::shared_ptr<kit::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<kit::Button>& recentLoadButton() const { return m_recentLoadButton; }

    // The download button's action.
    void recentLoadButtonClick();

    static constexpr const char* kReuseIdentifier = "RecentlyTableViewCell";
    static constexpr double kRowHeight = 106;

protected:
    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    void handOver(kit::Value record, const std::string& playableUrl);

    kit::Value m_recentDic;
    std::weak_ptr<RecentlyTableViewCellDelegate> m_delegate;
    std::shared_ptr<kit::ImageView> m_pictureImageView;
    std::shared_ptr<kit::Label> m_nameLael;
    std::shared_ptr<kit::Label> m_numberLabel;
    std::shared_ptr<kit::Label> m_timeLabel;
    std::shared_ptr<kit::Button> m_recentLoadButton;
};

#pragma once

#include "kit/base/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/TableViewCell.h"
#include "src/offline/EpisodeRowState.h"
#include "src/offline/OffLineTableViewCellDelegate.h"

#include <memory>

// The episode row of the offline pages (106 points high): poster, name, episode label, the state
// text and button, the progress bar and "%dM/%dM". setDic draws it from a download record by the
// row-state rule, setting every part each time, so a reused row keeps nothing of its last record.
// The pages change the state text, button image and bar directly as reports come in.
class OffLineTableViewCell : public kit::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "OffLineTableViewCell";
    static constexpr double kRowHeight = 106;

    OffLineTableViewCell();

    const kit::Value& dic() const { return m_dic; }
    // Fills the row from the record and its files.
    void setDic(kit::Value record);
    // The state part of the row alone (the pages' live updates use the parts below).
    void applyState(const EpisodeRowState& state);

    std::shared_ptr<OffLineTableViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<OffLineTableViewCellDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<kit::ImageView>& pictureImageView() const { return m_pictureImageView; }
    const std::shared_ptr<kit::View>& backview() const { return m_backview; }
    const std::shared_ptr<kit::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<kit::Label>& numberLabel() const { return m_numberLabel; }
    const std::shared_ptr<kit::Label>& loadLabel() const { return m_loadLabel; }
    const std::shared_ptr<kit::Button>& loadButton() const { return m_loadButton; }
    const std::shared_ptr<kit::ProgressView>& loadProgressView() const { return m_loadProgressView; }
    const std::shared_ptr<kit::Label>& fileSizeLabel() const { return m_fileSizeLabel; }

    // Sets the state button's picture by its name (empty: none).
    void setLoadButtonImage(const std::string& name);
    // The state button's action: tells the delegate with the row's record and the row.
    void loadButtonClick();

protected:
    void layoutSubviews() override;

private:
    static constexpr double kSizesFontSize = 12;

    void layOutStateLine(double textX);
    void fitSizesWithin(double width);

    kit::Value m_dic;
    std::weak_ptr<OffLineTableViewCellDelegate> m_delegate;
    std::shared_ptr<kit::View> m_backview;
    std::shared_ptr<kit::ImageView> m_pictureImageView;
    std::shared_ptr<kit::Label> m_nameLabel;
    std::shared_ptr<kit::Label> m_numberLabel;
    std::shared_ptr<kit::Label> m_loadLabel;
    std::shared_ptr<kit::Button> m_loadButton;
    std::shared_ptr<kit::ProgressView> m_loadProgressView;
    std::shared_ptr<kit::Label> m_fileSizeLabel;
    std::shared_ptr<kit::Observation> m_buttonHidden;
};

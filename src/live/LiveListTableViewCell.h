#pragma once

#include "src/live/LiveListTableViewCellDelegate.h"
#include "src/live/TwoTileTableViewCell.h"

#include <memory>

// A row of a category's channel list: two channel tiles, each a picture with rounded corners over
// the channel's name and the programme on air. A tap hands the channel to the delegate at once.
class LiveListTableViewCell : public TwoTileTableViewCell {
public:
    static std::shared_ptr<LiveListTableViewCell> make(std::weak_ptr<LiveListTableViewCellDelegate> delegate);
    LiveListTableViewCell();

    std::shared_ptr<LiveListTableViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<LiveListTableViewCellDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<kit::View>& myView() const { return container(); }
    const std::shared_ptr<kit::View>& view1() const { return tile1(); }
    const std::shared_ptr<kit::View>& view2() const { return tile2(); }
    const std::shared_ptr<kit::ImageView>& picture1() const { return picture(0); }
    const std::shared_ptr<kit::ImageView>& picture2() const { return picture(1); }
    const std::shared_ptr<kit::Label>& name1() const { return line(0, 0); }
    const std::shared_ptr<kit::Label>& name2() const { return line(1, 0); }
    const std::shared_ptr<kit::Label>& nowProgram1() const { return line(0, 1); }
    const std::shared_ptr<kit::Label>& nowProgram2() const { return line(1, 1); }

    // Hands the channel to the delegate, if there is one.
    void playWithDic(const kit::Value& channel);

    static constexpr const char* kReuseIdentifier = "LiveListTableViewCell";
    static constexpr const char* kPlaceholder = "央视内容页";
    static constexpr double kPictureCornerRadius = 8;
    static constexpr double kLineHeight = 20;

protected:
    void handleSingleTapFrom1() override;
    void handleSingleTapFrom2() override;

private:
    std::weak_ptr<LiveListTableViewCellDelegate> m_delegate;
};

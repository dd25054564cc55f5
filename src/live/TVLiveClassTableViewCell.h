#pragma once

#include "src/live/TVLiveClassTableViewCellDelegate.h"
#include "src/live/TwoTileTableViewCell.h"

#include <memory>

// A row of the live tab: two category tiles, each a picture over the category's name. A tapped
// tile turns light grey for 0.1 s, then white again, and the category goes to the delegate.
class TVLiveClassTableViewCell : public TwoTileTableViewCell {
public:
    static std::shared_ptr<TVLiveClassTableViewCell> make(std::weak_ptr<TVLiveClassTableViewCellDelegate> delegate);
    TVLiveClassTableViewCell();

    std::shared_ptr<TVLiveClassTableViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TVLiveClassTableViewCellDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<kit::View>& view() const { return container(); }
    const std::shared_ptr<kit::View>& view1() const { return tile1(); }
    const std::shared_ptr<kit::View>& view2() const { return tile2(); }
    const std::shared_ptr<kit::ImageView>& imageView1() const { return picture(0); }
    const std::shared_ptr<kit::ImageView>& imageView2() const { return picture(1); }
    const std::shared_ptr<kit::Label>& nameLabel1() const { return line(0, 0); }
    const std::shared_ptr<kit::Label>& nameLabel2() const { return line(1, 0); }

    // Hands the category to the delegate, if there is one.
    void playWithDic(const kit::Value& category);

    static constexpr const char* kReuseIdentifier = "TVLiveClassTableViewCell";
    static constexpr const char* kPlaceholder = "默认加载图";
    static constexpr double kHighlightDuration = 0.1;
    static constexpr double kNameHeight = 30;

protected:
    void handleSingleTapFrom1() override;
    void handleSingleTapFrom2() override;

private:
    void highlightThenOpen(const std::shared_ptr<kit::View>& tile, bool first);

    std::weak_ptr<TVLiveClassTableViewCellDelegate> m_delegate;
};

#pragma once

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

// One item of the personal page's grid: a white square with the item's picture over its title, and
// a red dot in the top right corner that marks unread messages on the messages item.
class MineCollectionViewCell : public kit::CollectionViewCell {
public:
    MineCollectionViewCell();

    const std::shared_ptr<kit::ImageView>& imageview() const { return m_imageview; }
    const std::shared_ptr<kit::Label>& title() const { return m_title; }
    // The unread dot.
    const std::shared_ptr<kit::View>& pageView() const { return m_pageView; }

    static constexpr const char* kIdentifier = "MineCollectionViewCellIndentfly";
    static constexpr double kDotSize = 10;

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::ImageView> m_imageview;
    std::shared_ptr<kit::Label> m_title;
    std::shared_ptr<kit::View> m_pageView;
};

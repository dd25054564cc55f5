#pragma once

#include "kit/base/Value.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

// A row of the favourites: the poster with rounded corners, the video's name and its tag.
class MineCollectCell : public kit::TableViewCell {
public:
    MineCollectCell();

    const std::shared_ptr<kit::ImageView>& imageview() const { return m_imageview; }
    const std::shared_ptr<kit::Label>& name() const { return m_name; }
    const std::shared_ptr<kit::Label>& tagText() const { return m_tagText; }

    // Shows a favourite as the list reply gives it.
    void setVideo(const kit::Value& video);

    static constexpr const char* kReuseIdentifier = "MineCollectCell";
    static constexpr const char* kPlaceholder = "默认加载";
    static constexpr double kRowHeight = 104;

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::ImageView> m_imageview;
    std::shared_ptr<kit::Label> m_name;
    std::shared_ptr<kit::Label> m_tagText;
};

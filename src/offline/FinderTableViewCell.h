#pragma once

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

// The row of a series with several downloads on the offline-cache page: its poster, name, number
// of videos and their size. The page fills it.
class FinderTableViewCell : public kit::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "FinderTableViewCell";

    FinderTableViewCell();

    const std::shared_ptr<kit::ImageView>& pictureImageView() const { return m_pictureImageView; }
    const std::shared_ptr<kit::Label>& NameLabel() const { return m_nameLabel; }
    const std::shared_ptr<kit::Label>& NumLabel() const { return m_numLabel; }
    const std::shared_ptr<kit::Label>& FinderSizeLabel() const { return m_finderSizeLabel; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::View> m_backview;
    std::shared_ptr<kit::ImageView> m_pictureImageView;
    std::shared_ptr<kit::Label> m_nameLabel;
    std::shared_ptr<kit::Label> m_numLabel;
    std::shared_ptr<kit::Label> m_finderSizeLabel;
};

#pragma once

#include "kit/ui/ReusableView.h"

namespace kit {

// One item of a collection view; pages put their views into `contentView`, which fills the
// cell. A cell with interaction off takes no taps (its item cannot be chosen).
class CollectionViewCell : public ReusableView {
public:
    static std::shared_ptr<CollectionViewCell> make(const Rect& frame = {});
    explicit CollectionViewCell(const Rect& frame = {});

    const std::shared_ptr<View>& contentView() const { return m_contentView; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<View> m_contentView;
};

} // namespace kit

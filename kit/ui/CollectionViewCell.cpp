/*
 * Builds a reusable cell that holds one content view, made at the cell's size and stretched to its
 * bounds on every layout pass.
 */
#include "kit/ui/CollectionViewCell.h"

namespace kit {

std::shared_ptr<CollectionViewCell> CollectionViewCell::make(const Rect& frame)
{
    return std::make_shared<CollectionViewCell>(frame);
}

CollectionViewCell::CollectionViewCell(const Rect& frame)
    : ReusableView(frame)
    , m_contentView(View::make({ 0, 0, frame.width(), frame.height() }))
{
    addSubview(m_contentView);
}

void CollectionViewCell::layoutSubviews()
{
    m_contentView->setFrame(bounds());
}

} // namespace kit

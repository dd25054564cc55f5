/*
 * Makes one KSBViewMovie tile at the three-column item size and tags it so owners can find it.
 * Every layout pass resets the tile to that size, whatever the cell's bounds are.
 */
#include "src/browse/KSBRecommendCollectionCell.h"

#include "src/browse/PosterGrid.h"

KSBRecommendCollectionCell::KSBRecommendCollectionCell()
    : m_collectionView(KSBViewMovie::make({ { 0, 0 }, PosterGrid::threeColumnItem() }))
{
    m_collectionView->setTag(kTileTag);
    contentView()->addSubview(m_collectionView);
}

void KSBRecommendCollectionCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    m_collectionView->setFrame({ { 0, 0 }, PosterGrid::threeColumnItem() });
}

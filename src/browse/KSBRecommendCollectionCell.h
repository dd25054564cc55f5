#pragma once

#include "kit/ui/CollectionViewCell.h"
#include "src/browse/KSBViewMovie.h"

#include <memory>

// The cell of every poster grid: one poster tile (tag 1), made once and refilled on each use.
// Its frame is the three-column item's; a two-column grid lays the tile's subviews out anew with
// KSBViewMovie::setFrameView.
class KSBRecommendCollectionCell : public kit::CollectionViewCell {
public:
    KSBRecommendCollectionCell();

    const std::shared_ptr<KSBViewMovie>& collectionView() const { return m_collectionView; }

    static constexpr const char* kReuseIdentifier = "KSBRecommendCollectionCell";
    static constexpr int kTileTag = 1;

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<KSBViewMovie> m_collectionView;
};

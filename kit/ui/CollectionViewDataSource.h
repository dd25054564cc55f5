#pragma once

#include "kit/ui/IndexPath.h"

#include <memory>

namespace kit {

class CollectionView;
class CollectionViewCell;
class ReusableView;

// Where a collection view's items come from. Counts and cells are required; the number of
// sections (one) and the section headers (none) are optional.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;

    virtual int numberOfItemsInSection(CollectionView&, int section) = 0;
    // A cell for the item, usually one of CollectionView::dequeueReusableCell; nullptr shows
    // an empty item.
    virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView&, const IndexPath&) = 0;

    virtual int numberOfSections(CollectionView&) { return 1; }
    // Shown over the section when the layout gives headers a height.
    virtual std::shared_ptr<ReusableView> viewForHeaderInSection(CollectionView&, int /*section*/) { return nullptr; }
};

} // namespace kit

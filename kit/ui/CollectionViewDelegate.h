#pragma once

#include "kit/ui/IndexPath.h"
#include "kit/ui/ScrollViewDelegate.h"

namespace kit {

class CollectionView;

// What a collection view tells the page beside scrolling. Every operation is optional.
class CollectionViewDelegate : public virtual ScrollViewDelegate {
public:
    // Every tap on an item, the same item again included.
    virtual void didSelectItem(CollectionView&, const IndexPath&) { }
};

} // namespace kit

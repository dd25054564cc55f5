#pragma once

#include "kit/ui/Geometry.h"

#include <memory>
#include <vector>

namespace kit {

class View;

// Lays a vertical collection view's items out in lines, section after section: a section's
// header (as tall as the header reference height, as wide as the view), then its inset, then
// its items in rows. A row takes as many items as fit with at least the minimum item spacing;
// a full row spreads its items over the whole width between the insets, and later rows keep
// the spacing of a full row so that items stand in columns (a row of one item starts at the
// left inset). Rows stand the minimum line spacing apart.
//
// A layout serves one collection view at a time; changing it lays that view out again.
class CollectionViewFlowLayout {
public:
    static std::shared_ptr<CollectionViewFlowLayout> make();

    Size itemSize() const { return m_itemSize; }
    void setItemSize(Size size);
    double minimumLineSpacing() const { return m_minimumLineSpacing; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return m_minimumInteritemSpacing; }
    void setMinimumInteritemSpacing(double spacing);
    const EdgeInsets& sectionInset() const { return m_sectionInset; }
    void setSectionInset(const EdgeInsets& inset);
    // Only the height counts: headers are as wide as the view. Zero: no headers.
    Size headerReferenceSize() const { return m_headerReferenceSize; }
    void setHeaderReferenceSize(Size size);

    struct SectionFrames {
        // Empty when the section has no header.
        Rect header;
        std::vector<Rect> items;
    };
    struct Frames {
        std::vector<SectionFrames> sections;
        double contentHeight { 0 };
    };
    // Where everything goes in a view `width` wide with these numbers of items per section.
    Frames layout(double width, const std::vector<int>& itemCounts) const;

private:
    friend class CollectionView;
    // Counts changes, so that the view knows when to lay out again.
    unsigned version() const { return m_version; }
    void setCollectionView(const std::shared_ptr<View>& view) { m_collectionView = view; }
    void changed();

    Size m_itemSize { 50, 50 };
    double m_minimumLineSpacing { 10 };
    double m_minimumInteritemSpacing { 10 };
    EdgeInsets m_sectionInset;
    Size m_headerReferenceSize;
    unsigned m_version { 0 };
    std::weak_ptr<View> m_collectionView;
};

} // namespace kit

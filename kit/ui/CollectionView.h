#pragma once

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/CollectionViewDataSource.h"
#include "kit/ui/CollectionViewDelegate.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/ReusePool.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/VisibleSet.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// A vertical grid of items in sections, placed by a flow layout. As with a table, only the
// items on screen have cells, made by the data source from the reuse pools, and a section may
// have a header view. The layout may be replaced at any time (a grid going from three columns
// to two); the items are laid out again by the new one. A tap on an item reports it to the
// delegate every time; the view keeps no selection of its own.
class CollectionView : public ScrollView {
public:
    static std::shared_ptr<CollectionView> make(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout);
    CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout);

    const std::shared_ptr<CollectionViewFlowLayout>& collectionViewLayout() const { return m_layout; }
    // A missing layout counts as a default one.
    void setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout);

    std::shared_ptr<CollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return m_delegate.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    void registerCell(const std::string& identifier, std::function<std::shared_ptr<CollectionViewCell>()> factory);
    // A free cell of the identifier (prepared for reuse), else a new one when a maker is
    // registered, else nullptr.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier);
    void registerHeaderView(const std::string& identifier, std::function<std::shared_ptr<ReusableView>()> factory);
    std::shared_ptr<ReusableView> dequeueReusableHeaderView(const std::string& identifier);
    // Asks the data source afresh; every cell and header goes back to its pool.
    void reloadData();

    int numberOfSections();
    int numberOfItemsInSection(int section);
    // In content coordinates; empty for an item that does not exist.
    Rect frameForItem(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForItemAt(Point point);
    // What is on screen now, in item order (a pending layout runs first).
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::shared_ptr<CollectionViewCell> cellForItem(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }

protected:
    void layoutSubviews() override;
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

private:
    void ensureData();
    void recycleEverything();
    void updateVisibleViews();

    std::shared_ptr<CollectionViewFlowLayout> m_layout;
    std::weak_ptr<CollectionViewDataSource> m_dataSource;
    std::weak_ptr<CollectionViewDelegate> m_delegate;
    ReusePool m_cellPool;
    ReusePool m_headerPool;
    bool m_needsReload { true };
    bool m_updating { false };
    std::vector<int> m_counts;
    CollectionViewFlowLayout::Frames m_frames;
    // What the frames were computed for.
    const CollectionViewFlowLayout* m_framesLayout { nullptr };
    unsigned m_framesVersion { 0 };
    double m_framesWidth { -1 };
    VisibleSet<IndexPath, CollectionViewCell> m_cells;
    VisibleSet<int, ReusableView> m_headers;
    bool m_allowsSelection { true };
    std::optional<IndexPath> m_touchedItem;
};

} // namespace kit

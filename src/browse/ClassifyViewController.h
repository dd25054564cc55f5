#pragma once

#include "kit/base/Value.h"
#include "kit/ui/CollectionView.h"
#include "src/browse/TabPageHeader.h"
#include "src/widgets/KSBBaseViewController.h"
#include "src/widgets/KSBNetDelegateClass.h"
#include "src/widgets/PromptBars.h"

#include <memory>
#include <optional>

namespace kit {
class RefreshControl;
}

// The category tab: the catalogue's categories as cards, three to a row, under the tab pages'
// header. The last categories are kept in "channelFile.plist", so the tab shows them at once; it
// asks for them again (with the hot terms) when it loads and on every pull. A card opens that
// category's video grid. While the network is lost the no-network bar shows, the grid below it.
// Main thread only.
class ClassifyViewController : public KSBBaseViewController,
                               public KSBNetDelegateClass,
                               public kit::CollectionViewDataSource,
                               public kit::CollectionViewDelegate {
public:
    // The categories shown.
    const kit::Array& dataClass() const { return m_dataClass; }
    const std::shared_ptr<kit::CollectionView>& collectionViewOne() const { return m_collectionViewOne; }
    const std::shared_ptr<TabPageHeader>& header() const { return m_header; }
    const std::shared_ptr<kit::RefreshControl>& refreshHeader() const { return m_refreshHeader; }
    // Null until the view loads.
    const std::optional<PromptBars>& bars() const { return m_bars; }

    void updateNet(KSBNetworkStatus status) override;
    // The pull-to-refresh action: the categories and the hot terms, without waiting for each other.
    void loadNewData();

    int numberOfItemsInSection(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& grid,
        const kit::IndexPath& indexPath) override;
    void didSelectItem(kit::CollectionView&, const kit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void addSubViewTable();
    void getchannel();
    void categoriesArrived(const kit::Value& reply);

    kit::Array m_dataClass;
    std::shared_ptr<kit::CollectionView> m_collectionViewOne;
    std::shared_ptr<TabPageHeader> m_header { TabPageHeader::make(TabPageHeader::HotTermFile::ReadOnly,
        TabPageHeader::TermOnAppear::PickAgain) };
    std::shared_ptr<kit::RefreshControl> m_refreshHeader;
    std::optional<PromptBars> m_bars;
};

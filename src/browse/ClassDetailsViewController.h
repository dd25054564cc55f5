#pragma once

#include "kit/base/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "src/browse/ClassFilter.h"
#include "src/browse/PageCounter.h"
#include "src/widgets/KSBBaseViewController.h"
#include "src/widgets/KSBSengmentedControl.h"

#include <memory>
#include <string>

namespace kit {
class RefreshControl;
}

// One category's videos: a poster grid, loaded page by page, that the user narrows by child
// category, by year and by order (newest or hottest). The filter button ("筛选" / "取消") opens
// and closes the panel of the three filter rows; only the order row shows while it is closed, and
// one drag that scrolls the grid more than 100 points on closes it. The page first asks for the
// years and the child categories; only then it builds the grid and loads page 1 of the first
// child category, the first year, newest first. The first list reply settles the column count
// (its "Column": 2 or 3) for the page's life. A poster opens the play page. Main thread only.
class ClassDetailsViewController : public KSBBaseViewController,
                                   public KSBSengmentedControlDelegate,
                                   public kit::CollectionViewDataSource,
                                   public kit::CollectionViewDelegate {
public:
    // Inputs, set before the push: the category's name (the title) and id, as the opener found it.
    const std::string& titile() const { return m_titile; }
    void setTitile(std::string title) { m_titile = std::move(title); }
    const kit::Value& Id() const { return m_id; }
    void setId(kit::Value id) { m_id = std::move(id); }

    const kit::Array& yearAry() const { return m_yearAry; }
    const kit::Array& SpeciesAry() const { return m_speciesAry; }
    const kit::Array& dataAry() const { return m_dataAry; }
    const ClassFilter& filter() const { return m_filter; }
    std::int64_t pagenumber() const { return m_pages.pagenumber(); }
    int column() const { return m_column; }
    bool panelOpen() const { return m_panelOpen; }

    const std::shared_ptr<kit::Button>& btn() const { return m_btn; }
    // Null until the filter lists arrived.
    const std::shared_ptr<KSBSengmentedControl>& Sengmented1() const { return m_sengmented1; }
    const std::shared_ptr<KSBSengmentedControl>& sengmentedYear() const { return m_sengmentedYear; }
    const std::shared_ptr<KSBSengmentedControl>& Sengmented2() const { return m_sengmented2; }
    const std::shared_ptr<kit::CollectionView>& collectionview() const { return m_collectionview; }
    const std::shared_ptr<kit::RefreshControl>& refreshHeader() const { return m_refreshHeader; }
    const std::shared_ptr<kit::RefreshControl>& refreshFooter() const { return m_refreshFooter; }

    // The filter button: opens or closes the panel.
    void rightClick();
    // The pull-down: page 1 of the current filter. The pull-up: the next page.
    void loadNewData();
    void loadMoreData();

    void hySegmentedControlSelectAtIndex(int index, KSBSengmentedControl& control) override;

    int numberOfItemsInSection(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& grid,
        const kit::IndexPath& indexPath) override;
    void didSelectItem(kit::CollectionView&, const kit::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(kit::ScrollView& scrollView) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

    // How far one drag must carry the grid on before the panel closes.
    static constexpr double kCollapseDistance = 100;

protected:
    void viewDidLoad() override;

private:
    void ViewsSub();
    void getYearData();
    void getDataFirstChildType();
    void getaddView();
    std::shared_ptr<KSBSengmentedControl> makeRow(double y, const std::vector<std::string>& titles, double btnWidth);
    void setPanelOpen(bool open);
    // A list request: its page, and whether the load-more footer asked for it (else a refresh
    // from page 1 did).
    struct ListRequest {
        PageCounter::Request page;
        bool more { false };
    };
    // Page 1 again, whether or not a refresh is already under way.
    void reloadFromPageOne();
    void getdataClassVideoWithPage(ListRequest request);
    void listArrived(const ListRequest& request, const kit::Value& reply);
    void listFailed(const ListRequest& request, const std::string& message);
    void endRefreshing(const ListRequest& request);
    bool isCurrent(const ListRequest& request) const;
    void settleColumns(const kit::Value& data);
    kit::Size itemSize() const;

    std::string m_titile;
    kit::Value m_id;
    kit::Array m_yearAry;
    kit::Array m_speciesAry;
    kit::Array m_dataAry;
    ClassFilter m_filter;
    PageCounter m_pages;
    int m_column { 3 };
    bool m_columnbool { true };
    double m_offy { 0 };
    bool m_ofscoll { false };
    bool m_panelOpen { false };

    std::shared_ptr<kit::Button> m_btn;
    std::shared_ptr<KSBSengmentedControl> m_sengmented1;
    std::shared_ptr<KSBSengmentedControl> m_sengmentedYear;
    std::shared_ptr<KSBSengmentedControl> m_sengmented2;
    std::shared_ptr<kit::CollectionView> m_collectionview;
    std::shared_ptr<kit::RefreshControl> m_refreshHeader;
    std::shared_ptr<kit::RefreshControl> m_refreshFooter;
};

#pragma once

#include "kit/services/AdBannerDelegate.h"
#include "kit/services/AdBannerView.h"
#include "kit/services/AdBrowserDelegate.h"
#include "kit/services/RefreshControl.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/TableView.h"
#include "src/browse/KSBSearchTextField.h"
#include "src/browse/PageCounter.h"
#include "src/browse/RequestGeneration.h"
#include "src/browse/SearchTermGrid.h"
#include "src/widgets/KSBBaseViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The search page: a search box and "取消" in the navigation bar and, under them, one of three
// views: the hot terms and the search history (Home), the suggestions for the text being typed
// (Suggesting), or the paged results (Results). A result opens the play page. An ad banner sits
// at the bottom. Replies belong to the request that asked: a suggestion reply counts only while
// no newer suggestion request or submit followed it, a results reply only for the page the
// results wait for since the last submit, so late replies never mix into newer ones. Main thread
// only.
class SearchViewController : public KSBBaseViewController,
                             public KSBSearchTextFieldDelegate,
                             public kit::TableViewDataSource,
                             public kit::TableViewDelegate,
                             public kit::CollectionViewDataSource,
                             public kit::CollectionViewDelegate,
                             public kit::AdBannerDelegate,
                             public kit::AdBrowserDelegate {
public:
    // The text the box starts with; set before the page loads; may be missing.
    const std::optional<std::string>& searchString() const { return m_searchString; }
    void setSearchString(std::optional<std::string> text) { m_searchString = std::move(text); }

    // Pull of the main table: the hot terms, then the history.
    void loadNewData();
    // Submits a search for `term` (empty: the toast "请输入搜索关键词" and nothing else).
    void searchCotol(const std::string& term);
    // Pull of the results' footer: the next page of the term last submitted.
    void loadMoreData();
    // "清空记录".
    void DeleteOldClick();
    // "取消": back to the page that opened this one.
    void rightClick();
    // The back key does what "取消" does: the page has no back button.
    bool goBack() override;

    // KSBSearchTextFieldDelegate
    void KSBSearchFieldSearchValueChanged(KSBSearchTextField& box, kit::TextField& field) override;
    bool KSBSearchFieldTextFieldShouldReturn(KSBSearchTextField& box, kit::TextField& field) override;
    void KSBSearchFieldClearClik(KSBSearchTextField& box, kit::Button& button) override;

    // The suggestion table.
    int numberOfRowsInSection(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForHeaderInSection(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView&, const kit::IndexPath&) override;
    // The results grid.
    int numberOfItemsInSection(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, const kit::IndexPath&) override;
    void didSelectItem(kit::CollectionView&, const kit::IndexPath&) override;
    // The ad banner: its removal collapses its band.
    void adBannerDidDeleteAd(kit::AdBannerView&) override;
    std::shared_ptr<kit::ViewController> viewControllerForPresentingAds() override;

    const std::shared_ptr<KSBSearchTextField>& searchField() const { return m_searchField; }
    const std::shared_ptr<kit::Button>& searchCanenlRight() const { return m_searchCanenlRight; }
    const std::shared_ptr<kit::TableView>& tableview() const { return m_tableview; }
    const std::shared_ptr<kit::TableView>& suggestTableview() const { return m_suggestTableview; }
    const std::shared_ptr<kit::CollectionView>& resultscollection() const { return m_resultscollection; }
    const std::shared_ptr<kit::View>& headerView() const { return m_headerView; }
    const std::shared_ptr<kit::View>& footerView() const { return m_footerView; }
    const std::shared_ptr<kit::View>& view1() const { return m_view1; }
    const std::shared_ptr<kit::View>& view2() const { return m_view2; }
    const std::shared_ptr<kit::Button>& headerDeleteB() const { return m_headerDeleteB; }
    const std::shared_ptr<SearchTermGrid>& hotGrid() const { return m_hotGrid; }
    const std::shared_ptr<SearchTermGrid>& historyGrid() const { return m_historyGrid; }
    const std::shared_ptr<kit::View>& AdvertisingView() const { return m_advertisingView; }
    const std::shared_ptr<kit::AdBannerView>& adBanner() const { return m_adBanner; }
    const std::shared_ptr<kit::RefreshControl>& refreshHeader() const { return m_refreshHeader; }
    const std::shared_ptr<kit::RefreshControl>& refreshFooter() const { return m_refreshFooter; }

    const std::vector<std::string>& dataHot() const { return m_dataHot; }
    const std::vector<std::string>& dataOld() const { return m_dataOld; }
    const std::vector<std::string>& suggestSearch() const { return m_suggestSearch; }
    const kit::Array& dataSearch() const { return m_dataSearch; }
    std::int64_t pagenumber() const { return m_pages.pagenumber(); }
    bool first() const { return m_first; }

    static constexpr const char* kEmptyTermText = "请输入搜索关键词";
    static constexpr const char* kNoResultsText = "没有更多了";
    static constexpr const char* kResultCellIdentifier = "KSBRecommendCollectionCellIndentlfy";
    static constexpr double kAdHeight = 40;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    // Building, in the order of the page.
    void setNavgtionView();
    void addSubViews();
    void makeTermBlocks();
    void makeMainTable();
    void makeAdBanner();
    void makeSuggestTable();
    void makeResultsGrid();

    void getHotSearch();
    void getOldSearch();
    void reloadHotSearchData();
    void reloadOldSearchData();
    void getSuggestSearchWithKey(const std::string& text);
    void chooseTerm(const std::string& term);
    void loadNewDataresult();
    void searchDataWithText(const std::string& text, std::int64_t type, PageCounter::Request request);
    void resultsArrived(PageCounter::Request request, bool isSuccess, const kit::Value& reply,
        const std::optional<std::string>& message);
    // Which of the three views shows; the icon only where the state says.
    void showHome();
    void showSuggestions();
    void showResults();

    std::optional<std::string> m_searchString;
    std::int64_t m_typenumber { 0 };
    bool m_first { true };
    bool m_keyboardTaken { false };
    std::vector<std::string> m_dataHot;
    std::vector<std::string> m_dataOld;
    std::vector<std::string> m_suggestSearch;
    kit::Array m_dataSearch;
    // The term whose results show: further pages are asked for it, whatever the box holds now.
    std::string m_submittedTerm;
    PageCounter m_pages;
    RequestGeneration m_suggestions;

    std::shared_ptr<KSBSearchTextField> m_searchField;
    std::shared_ptr<kit::Button> m_searchCanenlRight;
    std::shared_ptr<kit::TableView> m_tableview;
    std::shared_ptr<kit::View> m_headerView;
    std::shared_ptr<kit::View> m_view1;
    std::shared_ptr<kit::View> m_footerView;
    std::shared_ptr<kit::View> m_view2;
    std::shared_ptr<kit::Button> m_headerDeleteB;
    std::shared_ptr<SearchTermGrid> m_hotGrid;
    std::shared_ptr<SearchTermGrid> m_historyGrid;
    std::shared_ptr<kit::TableView> m_suggestTableview;
    std::shared_ptr<kit::CollectionView> m_resultscollection;
    std::shared_ptr<kit::View> m_advertisingView;
    std::shared_ptr<kit::AdBannerView> m_adBanner;
    std::shared_ptr<kit::RefreshControl> m_refreshHeader;
    std::shared_ptr<kit::RefreshControl> m_refreshFooter;
};

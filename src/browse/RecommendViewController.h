#pragma once

#include "kit/base/Value.h"
#include "kit/ui/AlertViewDelegate.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "src/browse/DisclaimerView.h"
#include "src/browse/DisclaimerViewDelegate.h"
#include "src/browse/KSBAdvertisingView.h"
#include "src/browse/KSBAdvertisingViewDelegate.h"
#include "src/browse/KSBRecommendTableCellDelegate.h"
#include "src/browse/TabPageHeader.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/widgets/KSBBaseViewController.h"
#include "src/widgets/KSBNetDelegateRecommend.h"
#include "src/widgets/KSBpromptsViewDelegate.h"
#include "src/widgets/PromptBars.h"

#include <memory>
#include <optional>

namespace kit {
class AlertView;
class RefreshControl;
} // namespace kit

// The home page, the first tab. It registers the app with the server when it loads and on every
// pull ("getUid": the user id and the server's settings into the defaults, then the first-run
// disclaimer), then loads the home ads, the sections, the hot terms, the notice and the ad list
// together. Under the tab pages' header it shows the no-network and notice bars and, below them, a
// table: the ad banner as its header, one row of poster tiles per section, and a back-to-top
// button as its footer. The last ads and sections are kept in "advertise.plist" and
// "HomeType.plist" and shown before any reply. Tiles and banner videos open through the
// rate-the-app gate; a section's more button opens its more list or category grid; banners also
// open web addresses and topic lists. Main thread only.
class RecommendViewController : public KSBBaseViewController,
                                public KSBNetDelegateRecommend,
                                public DisclaimerViewDelegate,
                                public KSBpromptsViewDelegate,
                                public KSBAdvertisingViewDelegate,
                                public KSBRecommendTableCellDelegate,
                                public kit::AlertViewDelegate,
                                public kit::TableViewDataSource,
                                public kit::TableViewDelegate {
public:
    const std::shared_ptr<kit::TableView>& tableview() const { return m_tableview; }
    const std::shared_ptr<KSBAdvertisingView>& AdvertisingView() const { return m_AdvertisingView; }
    const std::shared_ptr<TabPageHeader>& header() const { return m_header; }
    const std::shared_ptr<kit::RefreshControl>& refreshHeader() const { return m_refreshHeader; }
    // Null until the view loads.
    const std::optional<PromptBars>& bars() const { return m_bars; }
    // The ads of the last ad reply; none before the first.
    const std::optional<kit::Array>& dataAdverti() const { return m_dataAdverti; }
    // The sections shown; none until the cache file or a reply fills them.
    const std::optional<kit::Array>& dataHomeType() const { return m_dataHomeType; }
    // "Data" of the last notice reply.
    const kit::Value& noticeContents() const { return m_noticeContents; }
    // The disclaimer while it shows.
    const std::shared_ptr<DisclaimerView>& disclaimer() const { return m_disclaimer; }

    // The pull-to-refresh action: the registration and what follows it.
    void loadNewData();
    // The footer's button: back to the top of the table.
    void clickMoreClassify();

    void updateNet(KSBNetworkStatus status) override;

    bool answers(DisclaimerViewDelegate::Operation) const override { return true; }
    void DisclaimerViewWithRefuseClick(DisclaimerView& view, kit::Button& button) override;
    void DisclaimerViewWithAgreeClick(DisclaimerView& view, kit::Button& button) override;
    void alertViewClickedButtonAtIndex(kit::AlertView& alert, int index) override;

    void KSBpromptsViewBtnClick(KSBpromptsView& view, kit::Button& btn) override;
    void adView(KSBAdvertisingView& view, const kit::Value& ad) override;
    void ClickButtonMore(KSBRecommendTableCell& row) override;
    void ClickImage(KSBRecommendTableCell& row, int tag) override;

    int numberOfRowsInSection(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath& indexPath) override;

    // A section row's height: its tiles' lines under the 40-point band, and a 10-point strip of
    // the table's grey under it; a section whose column count is neither 2 nor 3 has no tiles.
    static double rowHeight(const kit::Value& section);

    static constexpr const char* kRefuseTitle = "免责声明";
    static constexpr const char* kRefuseMessage = "拒绝将退出应用程序，建议认真观看免责声明";
    static constexpr double kQuitFadeDuration = 0.7;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void addsuViewTable();
    std::shared_ptr<kit::View> makeTableHeader();
    std::shared_ptr<kit::View> makeTableFooter();
    void readCaches();
    void GetDataRequest();
    void registered(const kit::Value& data);
    void Disclaimer();
    void getadvertisingView();
    void getHomeType();
    void getNoticeRequest();
    void SpreadRequest();
    void SelectTheJumpWithClass(const kit::Value& section, const kit::Value& params);
    // The play page for the video, through the rate-the-app gate.
    void openVideo(const kit::Value& video);
    // The section a row shows; null when the row is not in the table.
    kit::Value sectionOf(KSBRecommendTableCell& row);
    void quit();

    std::shared_ptr<TabPageHeader> m_header { TabPageHeader::make(TabPageHeader::HotTermFile::ReadAndWrite,
        TabPageHeader::TermOnAppear::PickAgain) };
    std::optional<PromptBars> m_bars;
    std::shared_ptr<kit::TableView> m_tableview;
    std::shared_ptr<KSBAdvertisingView> m_AdvertisingView;
    std::shared_ptr<kit::RefreshControl> m_refreshHeader;
    std::optional<kit::Array> m_dataAdverti;
    std::optional<kit::Array> m_dataHomeType;
    kit::Value m_noticeContents;
    std::shared_ptr<DisclaimerView> m_disclaimer;
    std::shared_ptr<kit::AlertView> m_refuseAlert;
};

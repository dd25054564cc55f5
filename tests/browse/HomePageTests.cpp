#include "CatalogueTest.h"

#include "kit/base/AppFolders.h"
#include "kit/base/UserDefaults.h"
#include "kit/net/ReachabilityMonitor.h"
#include "kit/services/RefreshControl.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/AutomationDriver.h"
#include "src/app/ShareApplicationContrller.h"
#include "src/browse/ClassDetailsViewController.h"
#include "src/browse/DisclaimerView.h"
#include "src/browse/KSBRecommendTableCell.h"
#include "src/browse/MoreAndMoreViewController.h"
#include "src/browse/RecommendViewController.h"
#include "src/browse/RegistrationSettings.h"
#include "src/browse/VideoCollectionViewController.h"
#include "src/playback/PlayViewController.h"
#include "src/store/AppDefaults.h"
#include "src/store/ArchiveFile.h"
#include "tests/support/Settling.h"

#include <algorithm>

namespace {

class HomePageTest : public CatalogueTest {
protected:
    std::shared_ptr<RecommendViewController> showHome()
    {
        auto page = std::make_shared<RecommendViewController>();
        m_navigation = showInNavigation(page);
        return page;
    }

    // The registration and the five requests after it have all been answered (six replies, with
    // the pictures they bring).
    bool waitForLoad(const RecommendViewController& page)
    {
        const bool loaded = waitFor([&] {
            return !page.refreshHeader()->isRefreshing() && page.dataAdverti() && page.header()->dataHot()
                && !page.noticeContents().isNull() && callsOf("getAdList").size() == callsOf("getUid").size();
        });
        loop().advance(1);
        return loaded;
    }

    // The catalogue with its registration settings replaced.
    void startServerWithRegistration(const kit::Value& settings)
    {
        auto options = devserver::ServerOptions::defaults();
        options.dataFolder = catalogueWith(options.dataFolder, "home.json", "Registration", settings);
        startServer(options);
    }

    std::size_t disclaimersOnScreen() const
    {
        return static_cast<std::size_t>(std::count_if(window->subviews().begin(), window->subviews().end(),
            [](const auto& view) { return dynamic_cast<DisclaimerView*>(view.get()) != nullptr; }));
    }

    // Row r of the table, scrolled into view.
    std::shared_ptr<KSBRecommendTableCell> row(RecommendViewController& page, int r)
    {
        auto& table = *page.tableview();
        table.setContentOffset({ 0, table.rectForRow({ 0, r }).y() }, false);
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<KSBRecommendTableCell>(table.cellForRow({ 0, r }));
    }

    std::shared_ptr<kit::ViewController> pushedPage()
    {
        loop().advance(1);
        return m_navigation->topViewController();
    }

    static std::string stored(std::string_view key) { return kit::UserDefaults::standard().stringValue(key); }
    static bool isStored(std::string_view key) { return !kit::UserDefaults::standard().value(key).isNull(); }

    std::shared_ptr<kit::NavigationController> m_navigation;
};

// A first launch: the registration, then the five requests; the user id, the settings and the
// caches stored; the disclaimer over the window once, however often the page registers.
TEST_F(HomePageTest, AFirstLaunchRegistersStoresTheSettingsAndShowsTheDisclaimerOnce)
{
    startServer();
    KSBsharedManger::startManger().setNetworkStatus(KSBNetworkStatusWiFi);
    auto page = showHome();
    ASSERT_TRUE(waitForLoad(*page));

    auto methods = calledMethods();
    ASSERT_EQ(methods.size(), 6u);
    EXPECT_EQ(methods[0], "getUid");
    std::sort(methods.begin() + 1, methods.end());
    EXPECT_EQ(methods,
        (std::vector<std::string> { "getUid", "getAdList", "getHomeAd", "getHomeType", "getHotSearch", "getNotice" }));
    const std::string uid = stored(DefaultsKey::uid);
    EXPECT_FALSE(uid.empty());
    EXPECT_EQ(KSBsharedManger::startManger().Uid(), uid);
    EXPECT_EQ(lastCall("getNotice")["Uid"].stringValue(), uid) << "the requests after it carry the new id";
    EXPECT_EQ(stored(DefaultsKey::IOSDownLoad), "1");
    EXPECT_EQ(stored(DefaultsKey::TuiGuang), "推广位招租");
    EXPECT_EQ(stored(DefaultsKey::isWiFi), "1");

    EXPECT_EQ(page->dataHomeType()->size(), 5u);
    EXPECT_EQ(page->tableview()->numberOfRowsInSection(0), 5);
    EXPECT_EQ(page->AdvertisingView()->ads().size(), 4u);
    ASSERT_TRUE(settling::backgroundWorkDone());
    for (auto file : { ArchiveFile::kAdvertiseFile, ArchiveFile::kHomeTypeFile, ArchiveFile::kHotSearchFile })
        EXPECT_TRUE(std::filesystem::exists(kit::AppFolders::caches() / std::string(file))) << file;
    EXPECT_TRUE(page->bars()->noticeShown());
    EXPECT_EQ(page->tableview()->frame().y(), 40);

    EXPECT_EQ(disclaimersOnScreen(), 1u);
    EXPECT_EQ(stored(DefaultsKey::isDisclaimer), "0") << "stored by the disclaimer step when absent";
    page->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return callsOf("getUid").size() == 2; }));
    ASSERT_TRUE(waitForLoad(*page));
    EXPECT_EQ(disclaimersOnScreen(), 1u) << "one overlay at a time";

    tapOn(*page->disclaimer()->agreeButton());
    loop().advance(1);
    EXPECT_EQ(disclaimersOnScreen(), 0u);
    EXPECT_EQ(stored(DefaultsKey::isDisclaimer), "1");
    page->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(waitFor([&] { return callsOf("getUid").size() == 3; }));
    ASSERT_TRUE(waitForLoad(*page));
    EXPECT_EQ(disclaimersOnScreen(), 0u);
}

// A setting missing from the reply, or null, removes the stored one; "IOSDownLoad" "0" shows no
// disclaimer whatever "isDisclaimer" holds.
TEST_F(HomePageTest, MissingSettingsAreRemovedAndDownloadsOffShowNoDisclaimer)
{
    startServerWithRegistration(kit::Dictionary { { "ShareUrl", "http://share.example/" },
        { "ShareContent", kit::Value() }, { "CommentUrl", 7 }, { "IOSDownLoad", "0" } });
    auto& defaults = kit::UserDefaults::standard();
    for (auto key : { DefaultsKey::ShareContent, DefaultsKey::NoticeContent, DefaultsKey::TuiGuang })
        defaults.set(key, kit::Value("旧值"));
    auto page = showHome();
    ASSERT_TRUE(waitForLoad(*page));

    EXPECT_EQ(stored(DefaultsKey::ShareUrl), "http://share.example/");
    EXPECT_EQ(stored(DefaultsKey::CommentUrl), "7") << "a number is kept as its text";
    EXPECT_EQ(stored(DefaultsKey::IOSDownLoad), "0");
    for (auto key : { DefaultsKey::ShareContent, DefaultsKey::NoticeContent, DefaultsKey::TuiGuang })
        EXPECT_FALSE(isStored(key)) << key;
    EXPECT_EQ(disclaimersOnScreen(), 0u);
    EXPECT_FALSE(page->disclaimer());
    EXPECT_FALSE(isStored(DefaultsKey::isDisclaimer)) << "no disclaimer step, nothing stored";
}

TEST_F(HomePageTest, AFailedRegistrationStartsNothingElse)
{
    startServer();
    kit::UserDefaults::standard().set(DefaultsKey::TuiGuang, kit::Value("旧值"));
    failNext("getUid=error:注册失败@1");
    auto page = showHome();
    ASSERT_TRUE(waitFor([&] { return !page->refreshHeader()->isRefreshing(); }));
    ASSERT_TRUE(settling::repliesTakenIn()) << "whatever the failure set going has been answered";
    EXPECT_EQ(toastText(), "注册失败");
    EXPECT_EQ(calledMethods(), (std::vector<std::string> { "getUid" }));
    EXPECT_EQ(stored(DefaultsKey::TuiGuang), "旧值");
    EXPECT_EQ(disclaimersOnScreen(), 0u);
}

// A registration that fails on the way shows why: in the app's language where the network fails,
// in the fixed texts of a refused status or content type.
TEST_F(HomePageTest, AFailedRegistrationSaysWhyInTheToast)
{
    struct Case {
        const char* name;
        std::function<void()> breakTheWay;
        std::string toast;
    };
    const Case cases[] = {
        { "status 500", [this] { failNext("getUid=status500@1"); }, "Request failed: Internal Server Error (500)" },
        { "an HTML page", [this] { failNext("getUid=html@1"); },
            "Request failed: unacceptable content-type: text/html" },
        { "no network", [] { kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::None); }, "当前网络不可用" },
        { "the server stopped", [this] { m_server->stop(); }, "未能连接到服务器。" },
    };
    startServer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Toast::shared()->hide();
        c.breakTheWay();
        auto page = showHome();
        const bool failed = waitFor([&] { return !page->refreshHeader()->isRefreshing(); });
        kit::ReachabilityMonitor::setOverride(std::nullopt);
        ASSERT_TRUE(failed);
        EXPECT_TRUE(kit::Toast::shared()->isShowing());
        EXPECT_EQ(toastText(), c.toast);
    }
}

// The reply keeps the user id when it carries none; registration texts are read alike.
TEST_F(HomePageTest, ARegistrationWithoutAUserIdKeepsTheStoredOne)
{
    kit::UserDefaults::standard().set(DefaultsKey::uid, kit::Value("10042"));
    RegistrationSettings::restoreUid();
    for (const kit::Value& data : { kit::Value(kit::Dictionary {}), kit::Value(kit::Dictionary { { "Uid", "" } }),
             kit::Value(kit::Dictionary { { "Uid", kit::Value() } }) }) {
        RegistrationSettings::store(data);
        EXPECT_EQ(stored(DefaultsKey::uid), "10042") << data.description();
        EXPECT_EQ(KSBsharedManger::startManger().Uid(), "10042");
    }
    RegistrationSettings::store(kit::Dictionary { { "Uid", 10043 } });
    EXPECT_EQ(stored(DefaultsKey::uid), "10043");

    struct Case {
        kit::Value iosDownLoad;
        bool disclaimer;
    };
    const Case cases[] = { { "0", false }, { 0, false }, { "1", true }, { kit::Value(), true }, { "", true } };
    for (const Case& c : cases)
        EXPECT_EQ(RegistrationSettings::allowsDisclaimer(kit::Dictionary { { "IOSDownLoad", c.iosDownLoad } }),
            c.disclaimer)
            << c.iosDownLoad.description();
    EXPECT_TRUE(RegistrationSettings::allowsDisclaimer(kit::Dictionary {})) << "missing counts as not \"0\"";
}

// A second launch shows the stored sections, banner and hot term before any reply.
TEST_F(HomePageTest, ASecondLaunchShowsTheCachesBeforeAnyReply)
{
    startServer();
    {
        auto first = showHome();
        ASSERT_TRUE(waitForLoad(*first));
        // The cached lists are written on a queue of their own; the next launch reads them.
        ASSERT_TRUE(settling::backgroundWorkDone());
        window->setRootViewController(nullptr);
    }
    kit::UserDefaults::standard().set(DefaultsKey::isDisclaimer, kit::Value("1"));
    failNext(settling::heldOnce("getUid"));
    auto page = showHome();
    ASSERT_TRUE(page->dataHomeType());
    EXPECT_EQ(page->tableview()->numberOfRowsInSection(0), 5);
    EXPECT_EQ(page->AdvertisingView()->ads().size(), 4u);
    EXPECT_FALSE(page->dataAdverti()) << "banner taps wait for the ad reply";
    EXPECT_NE(page->header()->buttonright()->Field()->text(), "");
    EXPECT_TRUE(page->refreshHeader()->isRefreshing());
}

TEST_F(HomePageTest, TheRefusalAlertQuitsOnlyWhenAsked)
{
    startServer();
    auto page = showHome();
    ASSERT_TRUE(waitForLoad(*page));
    ASSERT_TRUE(page->disclaimer());
    tapOn(*page->disclaimer()->refuseButton());
    auto alert = [] {
        return std::dynamic_pointer_cast<kit::AlertView>(
            kit::AutomationDriver().find(kit::ViewQuery::byClass("AlertView")));
    };
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "免责声明");
    EXPECT_EQ(alert()->message(), "拒绝将退出应用程序，建议认真观看免责声明");
    page->alertViewClickedButtonAtIndex(*alert(), 0);
    alert()->dismissWithClickedButtonIndex(0, false);
    loop().advance(1);
    EXPECT_EQ(disclaimersOnScreen(), 1u) << "取消 leaves the overlay";
    EXPECT_FALSE(kit::Application::shared().isTerminated());

    tapOn(*page->disclaimer()->refuseButton());
    ASSERT_TRUE(alert());
    page->alertViewClickedButtonAtIndex(*alert(), 1);
    loop().advance(1);
    EXPECT_TRUE(kit::Application::shared().isTerminated());
}

// Tiles open through the gate: 长河 ("Share" "1", a rating address published) the rate-the-app page,
// 青石巷 the play page.
TEST_F(HomePageTest, TilesOpenTheirVideoThroughTheGate)
{
    startServer();
    kit::UserDefaults::standard().set(DefaultsKey::isDisclaimer, kit::Value("1"));
    auto page = showHome();
    ASSERT_TRUE(waitForLoad(*page));
    auto first = row(*page, 0);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->tiles().size(), 6u);

    tapOn(*first->tiles()[0]);
    auto play = std::dynamic_pointer_cast<PlayViewController>(pushedPage());
    ASSERT_TRUE(play);
    EXPECT_EQ(play->Model()->Name().stringValue(), "青石巷");
    m_navigation->popToRootViewController(false);
    loop().advance(1);

    page->ClickImage(*first, 2);
    auto rate = std::dynamic_pointer_cast<ShareApplicationContrller>(pushedPage());
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->model()->Name().stringValue(), "长河");
    m_navigation->popToRootViewController(false);
    loop().advance(1);
    page->ClickImage(*first, 7);
    page->ClickImage(*first, 0);
    EXPECT_EQ(pushedPage(), page) << "a tag outside the section opens nothing";
}

// More buttons open the page the section names with its target; any other page, nothing.
TEST_F(HomePageTest, MoreButtonsOpenTheNamedPage)
{
    startServer();
    kit::UserDefaults::standard().set(DefaultsKey::isDisclaimer, kit::Value("1"));
    auto page = showHome();
    ASSERT_TRUE(waitForLoad(*page));

    page->ClickButtonMore(*row(*page, 0));
    auto more = std::dynamic_pointer_cast<MoreAndMoreViewController>(pushedPage());
    ASSERT_TRUE(more);
    EXPECT_EQ(more->titleStr(), "热播剧集");
    EXPECT_EQ(more->typeV(), "1");
    m_navigation->popToRootViewController(false);

    page->ClickButtonMore(*row(*page, 3));
    auto grid = std::dynamic_pointer_cast<ClassDetailsViewController>(pushedPage());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->titile(), "综艺");
    m_navigation->popToRootViewController(false);

    page->ClickButtonMore(*row(*page, 4));
    EXPECT_EQ(pushedPage(), page) << "\"SomeOtherPage\"";
    EXPECT_TRUE(row(*page, 1)->moreBtn()->isHidden()) << "HasMore false";
}

// Banner taps wait for the first ad reply; link type 3 (a text, its quotes escaped) opens the
// topic list; a link without its target opens nothing.
TEST_F(HomePageTest, BannerTapsFollowTheirLinkType)
{
    startServer();
    kit::UserDefaults::standard().set(DefaultsKey::isDisclaimer, kit::Value("1"));
    failNext(settling::heldOnce("getHomeAd"));
    auto page = showHome();
    const kit::Value topic = kit::Dictionary { { "LinkType", "3" },
        { "Params", "{\\\"title\\\":\\\"夏日专题\\\",\\\"id\\\":\\\"7\\\"}" } };
    page->adView(*page->AdvertisingView(), topic);
    EXPECT_EQ(pushedPage(), page) << "before the ad reply";

    ASSERT_TRUE(settling::releaseHeld(*m_server));
    ASSERT_TRUE(waitForLoad(*page));
    page->adView(*page->AdvertisingView(), topic);
    auto list = std::dynamic_pointer_cast<VideoCollectionViewController>(pushedPage());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->titleStr(), "夏日专题");
    EXPECT_EQ(list->typeV(), "7");
    m_navigation->popToRootViewController(false);

    page->adView(*page->AdvertisingView(), kit::Dictionary { { "LinkType", 3 }, { "Params", "{\"title\":\"无id\"}" } });
    page->adView(*page->AdvertisingView(), kit::Dictionary { { "LinkType", 9 } });
    EXPECT_EQ(pushedPage(), page);
    page->adView(*page->AdvertisingView(), page->dataAdverti()->front());
    EXPECT_TRUE(std::dynamic_pointer_cast<PlayViewController>(pushedPage())) << "link type 1 plays";
}

// A banner tapped on screen opens what its link type names: the play page (1), its "url" outside
// the app (2, as a number or a text, its quotes escaped or not), the topic list (3); a link without
// its target, or of another type, opens nothing. Each ad shows alone, so the carousel never moves
// under the finger.
TEST_F(HomePageTest, ATappedBannerOpensWhatItsLinkTypeNames)
{
    startServer();
    kit::UserDefaults::standard().set(DefaultsKey::isDisclaimer, kit::Value("1"));
    std::vector<std::string> opened;
    kit::Application::shared().setURLOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto page = showHome();
    ASSERT_TRUE(waitForLoad(*page));
    const kit::Array& served = *page->dataAdverti();
    ASSERT_EQ(served.size(), 4u);
    const std::string web = m_server->addresses().web;

    auto whatOpened = [&]() -> std::string {
        auto top = pushedPage();
        std::string what = "nothing";
        if (std::dynamic_pointer_cast<PlayViewController>(top))
            what = "play";
        else if (auto topic = std::dynamic_pointer_cast<VideoCollectionViewController>(top))
            what = "topic " + topic->titleStr() + " " + topic->typeV();
        else if (!opened.empty())
            what = "url " + opened.back();
        opened.clear();
        m_navigation->popToRootViewController(false);
        return what;
    };
    struct Case {
        const char* name;
        kit::Value ad;
        std::string opens;
    };
    // The play page comes last: what it set going (its detail, its sources) may put up an alert over
    // the window once it has gone, which would take the taps of the cases after it.
    const Case cases[] = {
        { "2: an address", served[1], "url " + web + "/api_about_us_ios.jsp" },
        { "2 as a text, quotes escaped",
            kit::Dictionary { { "LinkType", "2" }, { "Params", R"({\"url\":\"http://127.0.0.1:9/活动\"})" } },
            "url http://127.0.0.1:9/活动" },
        { "2 without an address", kit::Dictionary { { "LinkType", 2 }, { "Params", "{}" } }, "nothing" },
        { "3 as a text, quotes escaped", served[2], "topic 夏日专题 7" },
        { "3", served[3], "topic 空专题 8" },
        { "another type", kit::Dictionary { { "LinkType", 9 }, { "Params", R"({"url":"http://127.0.0.1:9/x"})" } },
            "nothing" },
        { "1: a video", served[0], "play" },
    };
    auto& banner = *page->AdvertisingView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        banner.setAds({ c.ad });
        banner.scroll()->setContentOffset({ 0, 0 }, false);
        ASSERT_EQ(banner.ads().size(), 1u);
        tapOn(*banner.pages().begin()->second);
        EXPECT_EQ(whatOpened(), c.opens);
    }
}

// Rows are as tall as the row built for the section, plus the grey strip; a column count the
// row cannot build gives the band and the strip alone.
TEST_F(HomePageTest, RowHeightsComeFromTheSection)
{
    auto section = [](kit::Value columns, int items) {
        return kit::Value(kit::Dictionary { { "Columns", std::move(columns) },
            { "HomeVideoList", kit::Array(static_cast<std::size_t>(items), kit::Dictionary {}) } });
    };
    // The row built for the section, as the page builds it.
    auto built = [](int columns, int items) {
        auto row = KSBRecommendTableCell::make();
        row->addviewsWithColumn(columns, items);
        return row->frame().height();
    };
    EXPECT_DOUBLE_EQ(RecommendViewController::rowHeight(section(3, 7)), built(3, 7) + 10);
    EXPECT_DOUBLE_EQ(RecommendViewController::rowHeight(section("2", 4)), built(2, 4) + 10);
    EXPECT_DOUBLE_EQ(RecommendViewController::rowHeight(section(3, 0)), 50);
    EXPECT_DOUBLE_EQ(RecommendViewController::rowHeight(section(4, 6)), 50);
    EXPECT_DOUBLE_EQ(RecommendViewController::rowHeight(kit::Value()), 50);
}

// Starting offline: the no-network bar at once; the notice comes under it; the network's return
// lifts both.
TEST_F(HomePageTest, TheBarsFollowTheNetworkFromAnOfflineStart)
{
    startServer();
    kit::UserDefaults::standard().set(DefaultsKey::isDisclaimer, kit::Value("1"));
    KSBsharedManger::startManger().setNetworkStatus(KSBNetworkStatusNone);
    // The notice is held back, so the page is seen before it comes however fast the other replies are.
    failNext(settling::heldOnce("getNotice"));
    auto page = showHome();
    EXPECT_TRUE(page->bars()->noNetworkShown());
    EXPECT_EQ(page->tableview()->frame().y(), 40);
    ASSERT_TRUE(settling::releaseHeld(*m_server));
    ASSERT_TRUE(waitForLoad(*page));
    EXPECT_EQ(page->tableview()->frame().y(), 80);
    EXPECT_EQ(page->bars()->noticeBar()->frame().y(), 40);
    page->updateNet(KSBNetworkStatusUnknown);
    EXPECT_EQ(page->tableview()->frame().y(), 80);
    page->updateNet(KSBNetworkStatusCellular);
    EXPECT_EQ(page->tableview()->frame().y(), 40);
    EXPECT_FALSE(page->bars()->noNetworkShown());
    EXPECT_EQ(page->bars()->noticeBar()->frame().y(), 0);
}

} // namespace

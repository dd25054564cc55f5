/*
 * Exercises the live TV tab. When shown, it loads hot search terms and live categories from a
 * local test server and lists the categories two to a row. It stores both lists in cache files and
 * opens a channel list when a tile is tapped. Its navigation header builds the menu item, search
 * button and unread badge from user defaults. Server replies can be failed or held once, and tests
 * wait on settling helpers for replies, refreshing and background file writes before they read any
 * state. Cache files written before the tab is shown check what appears before any reply.
 */
#include "LivePageTest.h"

#include "kit/base/AppFolders.h"
#include "kit/base/KeyedArchive.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/RefreshControl.h"
#include "src/browse/SearchViewController.h"
#include "src/live/LiveListViewController.h"
#include "src/live/TVLiveClassTableViewCell.h"
#include "src/live/TVLiveViewController.h"
#include "src/model/ListLimits.h"
#include "src/store/ArchiveFile.h"
#include "src/store/KSBsharedManger.h"
#include "tests/support/LongLists.h"
#include "tests/support/Settling.h"

#include <algorithm>
#include <set>

namespace {

class TVLivePageTest : public LivePageTest {
protected:
    // Shows a fresh tab inside a navigation controller, keeping the controller so tests can see
    // which pages get pushed.
    std::shared_ptr<TVLiveViewController> showTab()
    {
        auto page = std::make_shared<TVLiveViewController>();
        m_navigation = showInNavigation(page);
        return page;
    }

    // The load asks for the hot terms and the categories; both replies are in once every call has
    // been taken in (the terms alone may be the stored ones, shown before their reply).
    static bool waitForReplies(const TVLiveViewController& page)
    {
        return settling::repliesTakenIn() && !page.refreshHeader()->isRefreshing()
            && page.header()->dataHot().has_value();
    }

    // A minimal category with a fixed Id of 9 and an empty Icon; only Name differs, and that is
    // what the cells and tests read.
    static kit::Value category(const char* name)
    {
        return kit::Dictionary { { "Id", 9 }, { "Name", name }, { "Icon", "" } };
    }

    std::shared_ptr<kit::NavigationController> m_navigation;
};

// A server with many thousand live categories: the tab takes the first ListLimits::kCategories, shows
// rows of them and keeps only those.
TEST_F(TVLivePageTest, ThousandsOfCategoriesAreCutToTheLimitOnceAndKeptSo)
{
    auto options = devserver::ServerOptions::defaults();
    options.mediaFolder = LiveMedia::folder();
    // Replaces the catalogue's Classes list with kPageTestEntries copies of one category entry,
    // far more than the limit.
    options.dataFolder = catalogueWith(options.dataFolder, "live.json", "Classes",
        longlists::repeated(kit::Array { longlists::categoryEntry() }, longlists::kPageTestEntries));
    ApiPageTest::startServer(options);
    auto page = showTab();
    ASSERT_TRUE(settling::repliesTakenIn());
    // One second of loop time after the replies, before the list, rows and views are counted.
    loop().advance(1);

    EXPECT_EQ(page->dataSource().size(), ListLimits::kCategories);
    // Two categories to a row, so the row count is the limit halved.
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), static_cast<int>(ListLimits::kCategories / 2));
    // The cache file is written in the background; waiting for that work means the read sees the
    // cut list, not the full reply.
    ASSERT_TRUE(settling::backgroundWorkDone());
    auto stored = ArchiveFile::readList(ArchiveFile::kLiveFile, ArchiveFile::Elements::Dictionaries);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), ListLimits::kCategories);
    // Bounds the views in the window, so the long reply does not turn into thousands of subviews.
    EXPECT_LT(longlists::viewsUnder(*window), 1'000u);
}

TEST_F(TVLivePageTest, FiveCategoriesFromTheServerGiveThreeRowsAndAreKept)
{
    startServer();
    auto page = showTab();
    ASSERT_TRUE(waitForReplies(*page));

    auto methods = calledMethods();
    std::sort(methods.begin(), methods.end());
    // Exactly these two methods are called; sorting takes their arrival order out of the
    // comparison.
    EXPECT_EQ(methods, (std::vector<std::string> { "getClass", "getHotSearch" }))
        << "the two may arrive in either order";
    ASSERT_EQ(page->dataSource().size(), 5u);
    auto& table = *page->tableView();
    // Five categories at two to a row round up to three rows.
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);
    table.layoutIfNeeded();
    auto first = std::dynamic_pointer_cast<TVLiveClassTableViewCell>(table.cellForRow({ 0, 0 }));
    auto last = std::dynamic_pointer_cast<TVLiveClassTableViewCell>(table.cellForRow({ 0, 2 }));
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->nameLabel1()->text(), "央视");
    EXPECT_EQ(first->nameLabel2()->text(), "卫视");
    EXPECT_FALSE(first->view2()->isHidden());
    EXPECT_EQ(last->nameLabel1()->text(), "少儿");
    EXPECT_TRUE(last->view2()->isHidden()) << "the third row holds one category";
    // Worked row height: (320 - 30) * 0.5 = 145, times 6 / 5 = 174 points.
    EXPECT_EQ(first->frame().height(), (320 - 30) * 0.5 * 6 / 5);

    ASSERT_TRUE(settling::backgroundWorkDone());
    auto kept = ArchiveFile::readList(ArchiveFile::kLiveFile, ArchiveFile::Elements::Dictionaries);
    ASSERT_TRUE(kept.has_value());
    // The stored file must equal the shown list entry for entry.
    EXPECT_EQ(*kept, page->dataSource());
}

TEST_F(TVLivePageTest, CachedCategoriesShowAtOnceAndAFailedRequestKeepsThem)
{
    startServer();
    ASSERT_TRUE(ArchiveFile::writeList(ArchiveFile::kLiveFile, { category("缓存一"), category("缓存二") }));
    // failNext takes a rule for the next getClass reply; the toast then shows its message part.
    failNext("zhibo/getClass=error:直播维护中@1");
    auto page = showTab();
    // The two cached categories show before any reply, and after the failure they remain as one
    // row.
    EXPECT_EQ(page->dataSource().size(), 2u) << "from the file";

    ASSERT_TRUE(waitForReplies(*page));
    EXPECT_TRUE(toastShowing());
    EXPECT_EQ(toastText(), "直播维护中");
    EXPECT_EQ(page->dataSource().size(), 2u);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 1);
}

TEST_F(TVLivePageTest, ADamagedCategoryFileCountsAsAbsentAndTheNextReplyReplacesIt)
{
    startServer();
    const auto path = kit::AppFolders::caches() / ArchiveFile::kLiveFile;
    // An archive whose only entry is a text, not a dictionary, is read as no cache, so the list
    // starts empty.
    ASSERT_TRUE(kit::FileStore::writeAtomically(path, kit::KeyedArchive::archive(kit::Array { "not a category" })));
    // Holding getClass once lets the page be checked before any category reply arrives.
    failNext(settling::heldOnce("zhibo/getClass"));
    auto page = showTab();
    EXPECT_TRUE(page->dataSource().empty());
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0);

    // Once released, the five served categories overwrite the damaged file.
    ASSERT_TRUE(settling::releaseHeld(*m_server));
    ASSERT_TRUE(waitForReplies(*page));
    ASSERT_TRUE(settling::backgroundWorkDone());
    auto kept = ArchiveFile::readList(ArchiveFile::kLiveFile, ArchiveFile::Elements::Dictionaries);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->size(), 5u);
}

TEST_F(TVLivePageTest, AReusedRowShowsBothTilesAgain)
{
    auto cell = TVLiveClassTableViewCell::make({});
    const kit::Array categories { category("一"), category("二"), category("三") };
    // Row 1 of three categories holds only the third, so the second tile hides and its dictionary
    // is empty. Row 0 must then show and fill both tiles again, as a reused cell would.
    cell->setPair(TwoTileRows::pairAt(categories, 1));
    EXPECT_TRUE(cell->view2()->isHidden());
    EXPECT_EQ(cell->dic2(), kit::Value(kit::Dictionary {}));
    cell->setPair(TwoTileRows::pairAt(categories, 0));
    EXPECT_FALSE(cell->view2()->isHidden());
    EXPECT_EQ(cell->nameLabel2()->text(), "二");
    EXPECT_EQ(cell->dic2(), categories[1]);
}

TEST_F(TVLivePageTest, TwoTilesToARow)
{
    // Rows are entries over two, rounded up: 0 gives 0, 1 gives 1, 5 gives 3 and 6 gives 3.
    for (auto [entries, rows] : { std::pair { 0, 0 }, { 1, 1 }, { 2, 1 }, { 5, 3 }, { 6, 3 } })
        EXPECT_EQ(TwoTileRows::rowCount(entries), rows) << entries;
}

TEST_F(TVLivePageTest, ACategoryTileGreysForATenthOfASecondThenOpensItsChannels)
{
    startServer();
    auto page = showTab();
    ASSERT_TRUE(waitForReplies(*page));
    page->tableView()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<TVLiveClassTableViewCell>(page->tableView()->cellForRow({ 0, 0 }));
    ASSERT_TRUE(cell);
    // view2 is row 0's second tile, so its tap must open dataSource()[1].
    const auto tile = cell->view2();
    const kit::Point middle = tile->convertToWindow(tile->bounds().center());

    // The tile greys at once, and the push waits for 0.1 s of loop time; after that the tile is
    // white again and the channel list is on top.
    tap(middle);
    EXPECT_EQ(tile->backgroundColor(), kit::Color::lightGrayColor());
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u) << "not before the highlight is over";
    loop().advance(0.1);
    EXPECT_EQ(tile->backgroundColor(), kit::Color::whiteColor());
    ASSERT_EQ(m_navigation->viewControllers().size(), 2u);
    auto channels = std::dynamic_pointer_cast<LiveListViewController>(m_navigation->topViewController());
    ASSERT_TRUE(channels);
    EXPECT_EQ(channels->listModel(), page->dataSource()[1]);
}

class TabPageHeaderTest : public TVLivePageTest { };

TEST_F(TabPageHeaderTest, TheSearchButtonShowsOnlyWhenDownloadsAreOn)
{
    struct Case {
        std::optional<const char*> iosDownLoad;
        bool shown;
    };
    // IOSDownLoad absent or "0" hides the search button, and "1" or "2" shows it. In each case the
    // left side has two items, the first being the header's menu item.
    for (const auto& c :
        { Case { std::nullopt, false }, Case { "0", false }, Case { "1", true }, Case { "2", true } }) {
        SCOPED_TRACE(c.iosDownLoad.value_or("absent"));
        if (c.iosDownLoad)
            kit::UserDefaults::standard().set("IOSDownLoad", *c.iosDownLoad);
        else
            kit::UserDefaults::standard().remove("IOSDownLoad");
        auto page = std::make_shared<TVLiveViewController>();
        page->setNavigtionView();
        const auto& item = page->navigationItem();
        ASSERT_EQ(item->leftBarButtonItems().size(), 2u);
        EXPECT_EQ(item->leftBarButtonItems()[0], page->header()->menuItem());
        EXPECT_EQ(item->leftBarButtonItems()[0]->tag(), TabPageHeader::kMenuItemTag);
        EXPECT_EQ(item->rightBarButtonItems().size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(item->rightBarButtonItem()->customView(), page->header()->buttonright());
        }
        // The search button is built even when hidden, so a hot term can still be put in its
        // field.
        ASSERT_TRUE(page->header()->buttonright()) << "made all the same";
    }
}

TEST_F(TabPageHeaderTest, HotTermsAreAskedForStoredAndShownEvenWithoutTheButton)
{
    startServer();
    // With downloads off, terms are still fetched, stored in the hot-search file, and one of them
    // is shown in the hidden button's field.
    kit::UserDefaults::standard().set("IOSDownLoad", "0");
    auto page = showTab();
    ASSERT_TRUE(waitForReplies(*page));
    const std::vector<std::string> served { "青石巷", "长河", "周末去哪儿", "雪山来信", "云中书" };
    EXPECT_EQ(*page->header()->dataHot(), served);
    const auto& shown = page->header()->buttonright()->Field()->text();
    EXPECT_NE(std::find(served.begin(), served.end(), shown), served.end()) << shown;
    ASSERT_TRUE(settling::backgroundWorkDone());
    auto stored = ArchiveFile::readList(ArchiveFile::kHotSearchFile, ArchiveFile::Elements::Texts);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->size(), served.size());
}

TEST_F(TabPageHeaderTest, AnEmptyHotTermReplyShowsSearchAndStoresAnEmptyList)
{
    // The server answers getHotSearch with an empty array, and holding that reply lets the cached
    // term show first.
    startServer(kit::Array {});
    ASSERT_TRUE(ArchiveFile::writeList(ArchiveFile::kHotSearchFile, { "旧词" }));
    failNext(settling::heldOnce("getHotSearch"));
    auto page = showTab();
    EXPECT_EQ(page->header()->buttonright()->Field()->text(), "旧词") << "the cached term at once";
    ASSERT_TRUE(settling::releaseHeld(*m_server));
    ASSERT_TRUE(waitFor([&] { return page->header()->dataHot()->empty(); }));
    EXPECT_TRUE(page->header()->dataHot()->empty());
    // With no terms, the field falls back to searchRom's empty-list text and the file is
    // overwritten with an empty list.
    EXPECT_EQ(page->header()->buttonright()->Field()->text(), "搜索");
    ASSERT_TRUE(settling::backgroundWorkDone());
    EXPECT_EQ(ArchiveFile::readList(ArchiveFile::kHotSearchFile, ArchiveFile::Elements::Texts), kit::Array {});
}

TEST_F(TabPageHeaderTest, AFailedHotTermRequestKeepsTermsAndTheFile)
{
    startServer();
    ASSERT_TRUE(ArchiveFile::writeList(ArchiveFile::kHotSearchFile, { "旧词" }));
    // A failed term request shows its message as a toast and leaves the terms, the field and the
    // file as the cache had them.
    failNext("getHotSearch=error:热词维护@1");
    auto page = showTab();
    ASSERT_TRUE(waitFor([&] { return toastText() == "热词维护"; }));
    EXPECT_EQ(*page->header()->dataHot(), std::vector<std::string> { "旧词" });
    EXPECT_EQ(page->header()->buttonright()->Field()->text(), "旧词");
    ASSERT_TRUE(settling::backgroundWorkDone());
    EXPECT_EQ(ArchiveFile::readList(ArchiveFile::kHotSearchFile, ArchiveFile::Elements::Texts), kit::Array { "旧词" });
}

TEST_F(TabPageHeaderTest, ARandomTermOrSearchWhenThereIsNone)
{
    // No terms gives the fallback text. With three terms, 300 draws are expected to reach each
    // one, showing that the pick spans the whole list.
    EXPECT_EQ(TabPageHeader::searchRom({}), "搜索");
    const std::vector<std::string> terms { "甲", "乙", "丙" };
    std::set<std::string> picked;
    for (int i = 0; i < 300; ++i)
        picked.insert(TabPageHeader::searchRom(terms));
    EXPECT_EQ(picked, std::set<std::string>(terms.begin(), terms.end()));
}

TEST_F(TabPageHeaderTest, TheUnreadBadgeShowsOneAndTheCountIsWrittenBack)
{
    struct Case {
        std::optional<const char*> newsPage;
        const char* badge;
        const char* stored;
    };
    // NewsPage above zero shows badge "1" whatever the count, and other values show none. The
    // value is written back: "3" stays "3" and "-2" stays "-2", while "abc" or an absent key is
    // stored as "0".
    for (const auto& c : { Case { std::nullopt, "", "0" }, Case { "0", "", "0" }, Case { "3", "1", "3" },
             Case { "-2", "", "-2" }, Case { "abc", "", "0" } }) {
        SCOPED_TRACE(c.newsPage.value_or("absent"));
        if (c.newsPage)
            kit::UserDefaults::standard().set("NewsPage", *c.newsPage);
        else
            kit::UserDefaults::standard().remove("NewsPage");
        auto page = std::make_shared<TVLiveViewController>();
        page->setNavigtionView();
        EXPECT_EQ(page->header()->menuItem()->badgeValue(), c.badge);
        EXPECT_EQ(kit::UserDefaults::standard().stringValue("NewsPage"), c.stored);
    }
}

TEST_F(TabPageHeaderTest, TheMenuItemJoinsTheMessageButtonsOfTheSharedState)
{
    auto page = std::make_shared<TVLiveViewController>();
    page->setNavigtionView();
    // A badge set on the last item of the shared manager's list reaches the header's menu item, so
    // setNavigtionView must have linked the two.
    auto items = KSBsharedManger::startManger().navItems();
    ASSERT_FALSE(items.empty());
    EXPECT_TRUE(items.back().setBadgeValue("1"));
    EXPECT_EQ(page->header()->menuItem()->badgeValue(), "1");
}

TEST_F(TabPageHeaderTest, TheSearchButtonOpensTheSearchPageWithTheTermShown)
{
    kit::UserDefaults::standard().set("IOSDownLoad", "1");
    ASSERT_TRUE(ArchiveFile::writeList(ArchiveFile::kHotSearchFile, { "长河" }));
    startServer();
    auto page = showTab();
    ASSERT_TRUE(waitForReplies(*page));
    const std::string shown = page->header()->buttonright()->Field()->text();
    // Tapping the search button pushes the search page with the term the button showed as its
    // search string.
    tapOn(*page->header()->buttonright());
    auto search = std::dynamic_pointer_cast<SearchViewController>(m_navigation->topViewController());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->searchString(), shown);
}

} // namespace

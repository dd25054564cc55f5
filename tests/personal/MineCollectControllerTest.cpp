// The favourites page against the devserver: paging, editing and removal, and the round trip with
// the play page's favourite button.

#include "PersonalPageTest.h"

#include "kit/services/RefreshControl.h"
#include "kit/ui/Button.h"
#include "src/personal/MineCollectController.h"
#include "src/playback/PlayViewController.h"

namespace {

class MineCollectControllerTest : public PersonalPageTest {
protected:
    // Favourites of user 10001 in list order: ids 1001 up to 1000 + count (past the catalogue's
    // videos the server names them "未知影片").
    void addFavourites(int count)
    {
        for (int id = 1000 + count; id > 1000; --id)
            m_server->state().addFavourite(kUid, { std::to_string(id), "0" });
    }

    void open()
    {
        page = std::make_shared<MineCollectController>();
        push(page);
        ASSERT_TRUE(waitForIdle());
    }
    // No list request of the page is on its way, and the list has slid back into place (a touch
    // while it moves only stops it).
    bool waitForIdle()
    {
        const bool idle = waitFor([this] {
            return (!page->header() || !page->header()->isRefreshing())
                && (!page->footer() || !page->footer()->isRefreshing());
        });
        loop().advance(1);
        return idle;
    }
    void loadMore()
    {
        page->footer()->beginRefreshing();
        ASSERT_TRUE(waitForIdle());
    }
    std::vector<std::string> shownIds() const
    {
        std::vector<std::string> ids;
        for (const kit::Value& entry : page->DataAry())
            ids.push_back(entry["Id"].decimalText());
        return ids;
    }
    static std::vector<std::string> idRange(int first, int last)
    {
        std::vector<std::string> ids;
        for (int id = first; id <= last; ++id)
            ids.push_back(std::to_string(id));
        return ids;
    }
    std::vector<std::string> requestedPages() const
    {
        std::vector<std::string> pages;
        for (const kit::Value& call : callsOf("getCollectedVideo"))
            pages.push_back(call["Page"].stringValue());
        return pages;
    }
    // A finger on the row, the list first scrolled so that the row shows at the top.
    void tapRow(int row)
    {
        auto table = page->tableview();
        table->setContentOffset({ 0, table->rectForRow(kit::IndexPath::forRow(row, 0)).y() });
        table->layoutIfNeeded();
        tap(rowCentre(row));
    }
    kit::Point rowCentre(int row)
    {
        const kit::Rect rect = page->tableview()->rectForRow(kit::IndexPath::forRow(row, 0));
        // The table's bounds are its content: a row's rectangle is in the table's own coordinates.
        return page->tableview()->convertToWindow({ rect.x() + rect.width() / 2, rect.y() + rect.height() / 2 });
    }
    void press(const std::shared_ptr<kit::Button>& button) { button->sendActions(kit::ControlEvent::TouchUpInside); }
    // The bar button, and the time for the list to settle into its new frame and insets.
    void toggleEditing()
    {
        press(page->deleteClickBut());
        loop().advance(1);
    }
    // "删除" with a selection, and the removal's reply and the first page after it.
    bool removeSelected()
    {
        press(page->deleteBtn());
        const bool done = waitFor([this] { return toastText() == "删除成功!" && page->page() == 2; });
        loop().advance(1);
        return done;
    }

    std::shared_ptr<MineCollectController> page;
};

TEST_F(MineCollectControllerTest, PagesFollowTheCounterAndAPullStartsAgain)
{
    addFavourites(25);
    open();
    EXPECT_EQ(page->title(), "我的收藏");
    EXPECT_EQ(shownIds(), idRange(1001, 1010));
    EXPECT_EQ(page->page(), 2);
    EXPECT_TRUE(page->BackGroundView()->isHidden());

    loadMore();
    loadMore();
    EXPECT_EQ(shownIds(), idRange(1001, 1025));
    // An empty page still moves the counter on: the list has no end.
    loadMore();
    EXPECT_EQ(shownIds(), idRange(1001, 1025));
    EXPECT_EQ(page->page(), 5);

    page->header()->beginRefreshing();
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(shownIds(), idRange(1001, 1010));
    EXPECT_EQ(page->page(), 2);
    EXPECT_EQ(requestedPages(), (std::vector<std::string> { "1", "2", "3", "4", "1" }));
}

TEST_F(MineCollectControllerTest, AnEmptyListShowsTheEmptyStateUntilFavouritesCome)
{
    open();
    EXPECT_TRUE(page->DataAry().empty());
    EXPECT_FALSE(page->BackGroundView()->isHidden());
    EXPECT_EQ(page->tableview()->numberOfRowsInSection(0), 0);

    addFavourites(2);
    page->header()->beginRefreshing();
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(page->BackGroundView()->isHidden());
    EXPECT_EQ(page->tableview()->numberOfRowsInSection(0), 2);
}

TEST_F(MineCollectControllerTest, AFailedPageSaysWhyAndIsAskedForAgain)
{
    addFavourites(15);
    open();
    failNext("getCollectedVideo=error:稍后再试@1");
    loadMore();
    EXPECT_EQ(toastText(), "稍后再试");
    EXPECT_EQ(page->page(), 2);
    EXPECT_EQ(shownIds(), idRange(1001, 1010));

    loadMore();
    EXPECT_EQ(shownIds(), idRange(1001, 1015));
    EXPECT_EQ(requestedPages(), (std::vector<std::string> { "1", "2", "2" }));
}

// A page of the list that a pull replaced arrives after the pull's first page: it must not be
// appended to the new list, nor move its counter.
TEST_F(MineCollectControllerTest, APageOfAReplacedListIsDropped)
{
    addFavourites(25);
    open();
    failNext("getCollectedVideo=delay:60@1");
    page->footer()->beginRefreshing();
    ASSERT_TRUE(waitFor([this] { return requestedPages().size() == 2; }));

    page->header()->beginRefreshing();
    ASSERT_TRUE(waitFor([this] { return !page->header()->isRefreshing(); }));
    EXPECT_FALSE(page->footer()->isRefreshing());
    ASSERT_TRUE(waitFor([this] { return m_server->gate().waiting() == 1; }));
    m_server->gate().releaseAll();

    loadMore();
    ASSERT_TRUE(settling::repliesTakenIn()) << "the replaced list's page has come";
    EXPECT_EQ(shownIds(), idRange(1001, 1020));
    EXPECT_EQ(page->page(), 3);
}

TEST_F(MineCollectControllerTest, EditingSelectsRowsAndCountsThem)
{
    addFavourites(25);
    open();
    loadMore();
    loadMore();

    toggleEditing();
    EXPECT_TRUE(page->tableview()->isEditing());
    EXPECT_FALSE(page->editView()->isHidden());
    EXPECT_EQ(page->deleteClickBut()->currentTitle(), "取消");
    EXPECT_TRUE(page->deleteClickBut()->currentImage().isEmpty());
    // No pulling or paging while choosing.
    EXPECT_EQ(page->header(), nullptr);
    EXPECT_EQ(page->footer(), nullptr);
    EXPECT_EQ(page->deleteBtn()->currentTitle(), "删除");

    press(page->deleteBtn());
    EXPECT_EQ(toastText(), "请选择视频!");
    EXPECT_TRUE(callsOf("getScoreCollect").empty());

    for (int row : { 2, 0, 1 })
        tapRow(row);
    EXPECT_EQ(page->editDataAry(), (std::vector<int> { 2, 0, 1 }));
    EXPECT_EQ(page->deleteBtn()->currentTitle(), "删除(3)");
    for (int row : { 0, 1, 2 })
        tapRow(row);
    EXPECT_TRUE(page->editDataAry().empty());
    EXPECT_EQ(page->deleteBtn()->currentTitle(), "删除");

    // "全选" selects every row each time; it never turns into a deselection.
    tapRow(4);
    for (int time = 0; time < 2; ++time) {
        press(page->selectAllBtn());
        EXPECT_EQ(page->editDataAry().size(), 25u);
        EXPECT_EQ(page->tableview()->indexPathsForSelectedRows().size(), 25u);
        EXPECT_EQ(page->deleteBtn()->currentTitle(), "删除(25)");
        EXPECT_EQ(page->selectAllBtn()->currentTitle(), "全选");
    }

    // Leaving forgets the selection; coming back starts empty.
    toggleEditing();
    EXPECT_FALSE(page->tableview()->isEditing());
    EXPECT_TRUE(page->editView()->isHidden());
    EXPECT_EQ(page->deleteClickBut()->currentTitle(), "");
    EXPECT_EQ(page->deleteClickBut()->currentImage().name(), "最近-删除");
    ASSERT_NE(page->header(), nullptr);
    ASSERT_NE(page->footer(), nullptr);
    toggleEditing();
    EXPECT_TRUE(page->editDataAry().empty());
    EXPECT_EQ(page->deleteBtn()->currentTitle(), "删除");
}

TEST_F(MineCollectControllerTest, RemovalSendsBothListsInTheOrderOfSelection)
{
    // In list order: 1020 (third type 2), 1001 and 1009 (third type 0).
    for (const char* id : { "1009", "1001", "1020" })
        m_server->state().addFavourite(kUid, { id, id == std::string("1020") ? "2" : "0" });
    open();
    toggleEditing();
    tapRow(2);
    tapRow(0);
    ASSERT_TRUE(removeSelected());

    const kit::Value params = callsOf("getScoreCollect").at(0);
    EXPECT_EQ(params["VideoId"].stringValue(), "1009,1020");
    EXPECT_EQ(params["ThirdType"].stringValue(), "0,2");
    EXPECT_EQ(params["Type"].stringValue(), "0");
    EXPECT_EQ(toastText(), "删除成功!");
    EXPECT_FALSE(page->tableview()->isEditing());
    EXPECT_EQ(callsOf("getCollectedVideo").back()["Page"].stringValue(), "1");
    EXPECT_EQ(shownIds(), (std::vector<std::string> { "1001" }));
    EXPECT_EQ(page->page(), 2);
}

TEST_F(MineCollectControllerTest, SelectAllRemovesEveryLoadedFavouriteInListOrder)
{
    addFavourites(25);
    open();
    loadMore();
    loadMore();
    toggleEditing();
    press(page->selectAllBtn());
    ASSERT_TRUE(removeSelected());

    std::string ids;
    for (const std::string& id : idRange(1001, 1025))
        ids += (ids.empty() ? "" : ",") + id;
    EXPECT_EQ(callsOf("getScoreCollect").at(0)["VideoId"].stringValue(), ids);
    EXPECT_TRUE(page->DataAry().empty());
    EXPECT_FALSE(page->BackGroundView()->isHidden());
}

TEST_F(MineCollectControllerTest, AFailedRemovalKeepsTheSelection)
{
    addFavourites(3);
    open();
    failNext("getScoreCollect=error:稍后再试");
    toggleEditing();
    tapRow(0);
    press(page->deleteBtn());
    ASSERT_TRUE(waitFor([this] { return callsOf("getScoreCollect").size() == 1; }));
    ASSERT_TRUE(settling::repliesTakenIn());
    EXPECT_TRUE(page->tableview()->isEditing());
    EXPECT_EQ(page->editDataAry(), (std::vector<int> { 0 }));
    EXPECT_EQ(page->deleteBtn()->currentTitle(), "删除(1)");
    EXPECT_FALSE(toastShowing());
    EXPECT_EQ(callsOf("getCollectedVideo").size(), 1u);
}

// A favourite added on the play page shows on the favourites page; removed there, the play page
// shows it as no favourite.
TEST_F(MineCollectControllerTest, FavouritesMeetThePlayPageThroughTheServer)
{
    auto player = std::make_shared<PlayViewController>();
    player->setModel([] {
        auto model = std::make_shared<KSBVideoInfoModel>();
        model->setMovieId(kit::Value("1002"));
        model->setThirdType(kit::Value("0"));
        return model;
    }());
    push(player);
    ASSERT_TRUE(waitFor([this] { return !callsOf("isCollect").empty(); }));
    ASSERT_TRUE(settling::repliesTakenIn());
    press(player->collectionBtn());
    ASSERT_TRUE(waitFor([&] { return player->collectionBtn()->currentTitle() == "已收藏"; }));
    navigation->popViewController(false);
    loop().advance(0.01);

    open();
    EXPECT_EQ(shownIds(), (std::vector<std::string> { "1002" }));
    EXPECT_EQ(page->DataAry().at(0)["Name"].stringValue(), "长河");

    toggleEditing();
    // Chosen through the table's delegate: the play page's alert about its (absent) media may
    // cover the window.
    page->tableview()->selectRow(kit::IndexPath::forRow(0, 0));
    page->didSelectRow(*page->tableview(), kit::IndexPath::forRow(0, 0));
    ASSERT_TRUE(removeSelected());
    EXPECT_TRUE(page->DataAry().empty());

    // A row of the list opens the play page, which asks the server afresh.
    auto again = std::make_shared<PlayViewController>();
    again->setModel(player->Model());
    push(again);
    ASSERT_TRUE(waitFor([this] { return callsOf("isCollect").size() == 2; }));
    ASSERT_TRUE(settling::repliesTakenIn());
    EXPECT_EQ(again->collectionBtn()->currentTitle(), "收藏");
}

TEST_F(MineCollectControllerTest, ARowOpensItsVideo)
{
    addFavourites(3);
    open();
    tapRow(1);
    loop().advance(0.5);
    auto player = std::dynamic_pointer_cast<PlayViewController>(navigation->topViewController());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Model()->movieId().decimalText(), "1002");
    EXPECT_EQ(player->Model()->Name().stringValue(), "长河");
    EXPECT_FALSE(page->tableview()->indexPathForSelectedRow().has_value());
}

} // namespace

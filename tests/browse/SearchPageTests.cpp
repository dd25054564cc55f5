/*
 * Tests the search page: the heights of its term blocks, the search-history file, and
 * SearchViewController driven against the development server. The page tests cover suggestions,
 * submitting, paging, replies arriving late or twice, the hot and history terms, navigation and
 * the ad banner. The history file lives in the caches folder. Reads go through historyFile(),
 * which first waits until the record store for that path has no pending writes.
 */
#include "SearchPageTest.h"

#include "kit/base/AppFolders.h"
#include "kit/base/FileStore.h"
#include "kit/base/PropertyList.h"
#include "kit/ui/AutomationDriver.h"
#include "kit/ui/Key.h"
#include "kit/ui/ViewQuery.h"
#include "src/browse/SearchHistoryFile.h"
#include "src/browse/SearchTermCell.h"
#include "src/playback/PlayViewController.h"
#include "src/store/RecordStore.h"
#include "tests/support/RecordFiles.h"

namespace {

std::filesystem::path historyPath()
{
    return kit::AppFolders::caches() / SearchHistoryFile::kFileName;
}

// The history file once every change made so far is written.
kit::FileStore::ReadResult historyFile()
{
    // Waiting for idle first means every queued write is on disk before the bytes are read or
    // compared.
    RecordStore::at(historyPath()).waitIdle();
    return kit::FileStore::read(historyPath());
}

std::vector<std::string> storedHistory()
{
    // A file that does not parse, or is not an array, reads here as no terms.
    auto list = kit::PropertyList::read(historyFile().bytes);
    std::vector<std::string> terms;
    if (list && list->isArray()) {
        for (const auto& term : *list->asArray())
            terms.push_back(term.stringValue());
    }
    return terms;
}

TEST(SearchTermBlockTest, BlocksGrowByFortyPointsARowOfTwoTerms)
{
    struct Case {
        std::size_t terms;
        SearchTermGrid::Heights hot;
        SearchTermGrid::Heights history;
    };
    // Terms fill rows of two, rows = ceil(n / 2), and each row adds 40. Hot blocks: grid = 8 + 40
    // × rows, panel = grid + 30, block = panel + 10. History blocks: grid = 1 + 40 × rows, panel =
    // grid + 30, block = panel + 20. Five terms give three rows, for 128 / 158 / 168.
    const Case cases[] = {
        { 0, { 8, 38, 48 }, { 1, 31, 51 } },
        { 1, { 48, 78, 88 }, { 41, 71, 91 } },
        { 3, { 88, 118, 128 }, { 81, 111, 131 } },
        { 5, { 128, 158, 168 }, { 121, 151, 171 } },
        { 10, { 208, 238, 248 }, { 201, 231, 251 } },
    };
    for (const auto& c : cases) {
        const auto hot = SearchTermGrid::hotBlock(c.terms);
        const auto history = SearchTermGrid::historyBlock(c.terms);
        EXPECT_EQ((std::vector { hot.grid, hot.panel, hot.block }),
            (std::vector { c.hot.grid, c.hot.panel, c.hot.block }))
            << c.terms;
        EXPECT_EQ((std::vector { history.grid, history.panel, history.block }),
            (std::vector { c.history.grid, c.history.panel, c.history.block }))
            << c.terms;
    }
}

class SearchHistoryTest : public AppUiTest { };

TEST_F(SearchHistoryTest, TermsGoLastTenAtMostAndADuplicateChangesNothing)
{
    // A nullopt only reads. The first read creates an empty file.
    EXPECT_TRUE(SearchHistoryFile::writeAndRead(std::nullopt).empty());
    EXPECT_TRUE(historyFile().status == kit::FileStore::Status::Ok) << "created empty";
    EXPECT_TRUE(storedHistory().empty());

    for (int n = 1; n <= 10; ++n)
        SearchHistoryFile::writeAndRead("词" + std::to_string(n));
    // The bytes are kept so the next write can be checked byte for byte.
    const std::string before = historyFile().bytes;
    EXPECT_EQ(SearchHistoryFile::writeAndRead("词4").size(), 9u) << "the answered list lost its oldest";
    // Writing a term that is already stored must leave the file unchanged.
    EXPECT_EQ(historyFile().bytes, before) << "a stored term leaves the file byte for byte";

    // A new term goes last. The list keeps ten, so "词1" is the one dropped.
    EXPECT_EQ(SearchHistoryFile::writeAndRead("词11").back(), "词11");
    auto stored = storedHistory();
    ASSERT_EQ(stored.size(), 10u);
    EXPECT_EQ(stored.front(), "词2") << "the oldest gave way";
    EXPECT_EQ(stored.back(), "词11");
    EXPECT_EQ(SearchHistoryFile::writeAndRead(std::nullopt), stored);

    SearchHistoryFile::writeAndRead("Abc");
    SearchHistoryFile::writeAndRead("abc");
    stored = storedHistory();
    // "Abc" and "abc" are kept as two entries.
    EXPECT_EQ(std::vector<std::string>(stored.end() - 2, stored.end()), (std::vector<std::string> { "Abc", "abc" }))
        << "terms are told apart by case";

    SearchHistoryFile::remove();
    EXPECT_EQ(historyFile().status, kit::FileStore::Status::Missing);
    // Removing a file that is already gone is expected to pass quietly.
    SearchHistoryFile::remove();
}

TEST_F(SearchHistoryTest, ADamagedFileReadsAsEmptyAndTheNextSubmitReplacesIt)
{
    for (const std::string& damaged :
        { std::string("not a property list"), kit::PropertyList::writeXml(kit::Dictionary { { "a", "b" } }) }) {
        ASSERT_TRUE(nv::testing::writeRecordFileBytes(historyPath(), damaged));
        EXPECT_TRUE(SearchHistoryFile::writeAndRead(std::nullopt).empty());
        // Reading a damaged file must leave it untouched.
        EXPECT_EQ(historyFile().bytes, damaged) << "reading leaves it";
        // The next submit starts a fresh list holding only the new term.
        EXPECT_EQ(SearchHistoryFile::writeAndRead("新词"), std::vector<std::string> { "新词" });
        EXPECT_EQ(storedHistory(), std::vector<std::string> { "新词" });
        SearchHistoryFile::remove();
    }
    int setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kit::AppFolders::caches()))
        setAside += entry.path().filename().string().starts_with(std::string(SearchHistoryFile::kFileName) + ".");
    EXPECT_EQ(setAside, 2) << "each damaged file was kept aside";
}

TEST_F(SearchPageTest, APresetTextIsShownAndTheFocusOpensNoSuggestionsButTheNextEditDoes)
{
    startServer();
    auto page = openSearch("长河");
    const auto& field = page->searchField()->Field();
    EXPECT_EQ(field->text(), "长河");
    EXPECT_TRUE(field->isFirstResponder());
    // Taking the focus clears first(), so the preset text does not count as a fresh first
    // character.
    EXPECT_FALSE(page->first()) << "cleared by the box taking the focus";
    EXPECT_TRUE(callsOf("suggestSearch").empty());
    EXPECT_FALSE(page->tableview()->isHidden());
    EXPECT_FALSE(page->searchField()->clearBtn()->isHidden());

    EXPECT_EQ(page->dataHot().size(), 5u);
    // Five hot terms make three rows: 8 + 120 = 128 for the grid, 158 for the panel and 168 for
    // the header block.
    EXPECT_EQ(page->hotGrid()->collectionView()->frame().height(), 128);
    EXPECT_EQ(page->view1()->frame().height(), 158);
    EXPECT_EQ(page->headerView()->frame().height(), 168);
    EXPECT_EQ(page->tableview()->tableHeaderView(), page->headerView());
    // 51 is the history block for zero terms: 1 + 30 + 20.
    EXPECT_EQ(page->footerView()->frame().height(), 51) << "no history yet";

    type("啊");
    EXPECT_TRUE(page->tableview()->isHidden());
    EXPECT_TRUE(page->searchField()->vi()->isHidden());
    EXPECT_FALSE(page->suggestTableview()->isHidden());
    ASSERT_TRUE(waitFor([&] { return !page->suggestSearch().empty(); }));
    // The typed character joins the preset text, and suggestions start at page 1.
    EXPECT_EQ(lastCall("suggestSearch")["Key"], kit::Value("长河啊"));
    EXPECT_EQ(lastCall("suggestSearch")["Page"], kit::Value("1"));
    EXPECT_EQ(page->suggestTableview()->numberOfRowsInSection(0), static_cast<int>(page->suggestSearch().size()));

    field->deleteBackward();
    field->deleteBackward();
    field->deleteBackward();
    EXPECT_TRUE(page->searchField()->clearBtn()->isHidden());
    // Deleting all three characters empties the box, which hides the suggestions and shows the
    // term table again.
    EXPECT_FALSE(page->tableview()->isHidden()) << "an empty box goes back to the terms";
    EXPECT_TRUE(page->suggestTableview()->isHidden());
    EXPECT_FALSE(page->searchField()->vi()->isHidden());
}

TEST_F(SearchPageTest, InAnEmptyBoxTheFirstCharacterGetsNoSuggestionsTheSecondDoes)
{
    startServer();
    auto page = openSearch();
    // An empty box starts with first() set.
    EXPECT_TRUE(page->first());
    type("长");
    EXPECT_FALSE(page->first());
    // The first character only clears first() and asks for nothing.
    EXPECT_TRUE(page->suggestTableview()->isHidden());
    type("河");
    EXPECT_FALSE(page->suggestTableview()->isHidden());
    ASSERT_TRUE(waitFor([&] { return !page->suggestSearch().empty(); }));
    // Only the second character asks, so there is exactly one call.
    EXPECT_EQ(callsOf("suggestSearch").size(), 1u);
    EXPECT_EQ(page->suggestSearch().front(), "长河");
}

TEST_F(SearchPageTest, ReturnSubmitsTheTermWithTypeZeroPageOneAndPagesGoOnFromThere)
{
    startServer();
    auto page = openSearch();
    const auto& field = page->searchField()->Field();
    type("\n");
    // Return in an empty box sends no search, shows no toast and stores no history.
    EXPECT_TRUE(callsOf("search").empty()) << "an empty box submits nothing";
    EXPECT_FALSE(toastShowing());
    EXPECT_TRUE(storedHistory().empty());

    // That empty return still took the keyboard down, so the box is focused again before typing.
    ASSERT_TRUE(field->becomeFirstResponder()) << "the return key took the keyboard down";
    type("abc");
    type("\n");
    EXPECT_FALSE(field->isFirstResponder()) << "the keyboard went down";
    EXPECT_FALSE(page->resultscollection()->isHidden());
    EXPECT_TRUE(page->tableview()->isHidden());
    // A first page shows one loading indicator.
    EXPECT_EQ(loadingShown(*page), 1);
    // The term is stored in history as it is submitted, before the reply arrives.
    EXPECT_EQ(storedHistory(), std::vector<std::string> { "abc" });
    ASSERT_TRUE(waitFor([&] { return resultsSettled(*page); }));
    const kit::Value first = lastCall("search");
    EXPECT_EQ(first["Key"], kit::Value("abc"));
    EXPECT_EQ(first["Type"], kit::Value("0"));
    EXPECT_EQ(first["VideoType"], kit::Value("0"));
    EXPECT_EQ(first["Page"], kit::Value("1"));
    EXPECT_EQ(page->dataSearch().size(), 10u);
    // pagenumber holds the next page to ask for: 2 after page 1.
    EXPECT_EQ(page->pagenumber(), 2);
    // The history grid reads the file only when it is next shown, so the new term is not there
    // yet.
    EXPECT_EQ(page->historyGrid()->terms(), std::vector<std::string> {}) << "shown at the next read, not at once";

    // The clear button leaves the results; further pages are still those of "abc".
    page->searchField()->clearBtn()->sendActions(kit::ControlEvent::TouchUpInside);
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(page->resultscollection()->isHidden());
    EXPECT_FALSE(page->tableview()->isHidden());
    page->loadMoreData();
    ASSERT_TRUE(waitFor([&] { return page->pagenumber() == 3; }));
    // Later pages keep the submitted term even though the box was cleared.
    EXPECT_EQ(lastCall("search")["Key"], kit::Value("abc"));
    EXPECT_EQ(lastCall("search")["Page"], kit::Value("2"));
    EXPECT_EQ(page->dataSearch().size(), 20u);
    // Pages after the first show no loading indicator.
    EXPECT_EQ(loadingShown(*page), 0) << "later pages show no indicator";
}

// Through the window as a person does it: typing, the clear button, typing again. The box keeps
// the keyboard, or takes it back after a search took it down, so the new term goes into it; the
// page hears of the clear only through its delegate call, and results on screen stay.
TEST_F(SearchPageTest, TypingAfterTheClearButtonGoesIntoTheBox)
{
    startServer();
    auto page = openSearch();
    const auto& field = page->searchField()->Field();
    kit::AutomationDriver driver;
    const auto clear = kit::ViewQuery::byImage("搜索-清除按钮");

    // The driver types into the focused box.
    driver.typeText("长河");
    ASSERT_TRUE(driver.tap(clear));
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->isFirstResponder());
    driver.typeText("雪");
    EXPECT_EQ(field->text(), "雪");

    driver.typeText("\n");
    ASSERT_TRUE(waitFor([&] { return resultsSettled(*page); }));
    ASSERT_FALSE(field->isFirstResponder()) << "the search took the keyboard down";
    // The suggestion count before the new typing, so the wait below sees the new call.
    const size_t suggestions = callsOf("suggestSearch").size();
    ASSERT_TRUE(driver.tap(clear));
    EXPECT_TRUE(field->isFirstResponder()) << "the clear button gives it back";
    EXPECT_FALSE(page->resultscollection()->isHidden()) << "the results stay on screen";
    EXPECT_TRUE(page->suggestTableview()->isHidden());
    driver.typeText("山");
    EXPECT_EQ(field->text(), "山");
    EXPECT_FALSE(page->suggestTableview()->isHidden()) << "the new term is being typed";
    ASSERT_TRUE(waitFor([&] { return callsOf("suggestSearch").size() > suggestions; }));
    EXPECT_EQ(lastCall("suggestSearch")["Key"], kit::Value("山"));
}

TEST_F(SearchPageTest, AnEmptyFirstPageSaysSoAndAFailedPageIsAskedForAgain)
{
    startServer();
    auto page = openSearch();
    // This term gets an empty first page from the server in this test.
    page->searchCotol("无结果");
    ASSERT_TRUE(waitFor([&] { return resultsSettled(*page); }));
    EXPECT_TRUE(page->dataSearch().empty());
    EXPECT_EQ(toastText(), SearchViewController::kNoResultsText);
    // An empty first page still moves pagenumber on to 2.
    EXPECT_EQ(page->pagenumber(), 2) << "an empty page moves on too";

    page->searchCotol("abc");
    ASSERT_TRUE(waitFor([&] { return resultsSettled(*page) && page->pagenumber() == 2; }));
    // Hides the earlier toast, so the wait below sees the failure's toast.
    kit::Toast::shared()->hide();
    // The next search call fails, with the message the toast then shows.
    failNext("search=error:搜索维护中@1");
    page->loadMoreData();
    ASSERT_TRUE(waitFor([&] { return toastShowing(); }));
    EXPECT_EQ(toastText(), "搜索维护中");
    // A failed page leaves pagenumber, the data and the footer as they were, so the next load asks
    // for page 2 again.
    EXPECT_EQ(page->pagenumber(), 2);
    EXPECT_EQ(page->dataSearch().size(), 10u);
    EXPECT_FALSE(page->refreshFooter()->isRefreshing());
    page->loadMoreData();
    ASSERT_TRUE(waitFor([&] { return page->pagenumber() == 3; }));
    const auto calls = callsOf("search");
    ASSERT_GE(calls.size(), 2u);
    // The failed call and the retry both asked for page 2.
    EXPECT_EQ(calls[calls.size() - 2]["Page"], kit::Value("2"));
    EXPECT_EQ(calls.back()["Page"], kit::Value("2"));
}

TEST_F(SearchPageTest, AnEmptyTermIsRefusedWithoutTouchingAnything)
{
    startServer();
    auto page = openSearch();
    // An empty term only toasts: no results shown, no history, no call.
    page->searchCotol("");
    EXPECT_EQ(toastText(), SearchViewController::kEmptyTermText);
    EXPECT_TRUE(page->resultscollection()->isHidden());
    EXPECT_TRUE(storedHistory().empty());
    EXPECT_TRUE(callsOf("search").empty());
}

TEST_F(SearchPageTest, ALateReplyOfAnEarlierSubmitNeverMixesIntoTheNewResults)
{
    startServer();
    auto page = openSearch();
    // Holds the first search call at the server until it is released.
    failNext(settling::heldOnce("search"));
    page->searchCotol("甲");
    ASSERT_TRUE(waitFor([&] { return m_server->gate().waiting() == 1; })) << "the first call waits at the server";
    page->searchCotol("乙");
    // The second submit's results are in before the first reply is let go.
    ASSERT_TRUE(waitFor([&] { return callsOf("search").size() == 2 && !page->dataSearch().empty(); }));
    ASSERT_TRUE(settling::releaseHeld(*m_server)) << "the first submit's reply comes last";
    EXPECT_TRUE(resultsSettled(*page));
    const auto names = resultNames(*page);
    ASSERT_EQ(names.size(), 10u);
    // Every result must belong to the second term, "乙". None from "甲" may mix in.
    for (const auto& name : names)
        EXPECT_NE(name.find("乙"), std::string::npos) << name;
    EXPECT_EQ(page->pagenumber(), 2);
}

TEST_F(SearchPageTest, ASecondAnswerForAPageAlreadyShownIsDropped)
{
    startServer();
    auto page = openSearch();
    // Holds page 1's first request, so loadMoreData runs while it is still pending.
    failNext(settling::heldOnce("search"));
    page->searchCotol("abc");
    ASSERT_TRUE(waitFor([&] { return m_server->gate().waiting() == 1; })) << "the first call waits at the server";
    page->loadMoreData();
    ASSERT_TRUE(waitFor([&] { return callsOf("search").size() == 2; }));
    // While page 1 is still out, loading more asks for page 1 again, not page 2.
    EXPECT_EQ(callsOf("search")[1]["Page"], kit::Value("1")) << "page 1 was still on its way";
    ASSERT_TRUE(waitFor([&] { return !page->dataSearch().empty(); })) << "page 1 shows from the second request";
    ASSERT_TRUE(settling::releaseHeld(*m_server)) << "the first request answers last";
    EXPECT_TRUE(resultsSettled(*page));
    // The held answer for page 1 comes after page 1 is already shown and must add nothing: still
    // 10 results and pagenumber 2.
    EXPECT_EQ(page->dataSearch().size(), 10u);
    EXPECT_EQ(page->pagenumber(), 2);
}

TEST_F(SearchPageTest, ALateSuggestionNeverReplacesNewerOnes)
{
    startServer();
    auto page = openSearch("长");
    // Holds the suggestion call made for "长河".
    failNext(settling::heldOnce("suggestSearch"));
    type("河");
    ASSERT_TRUE(waitFor([&] { return m_server->gate().waiting() == 1; })) << "the first call waits at the server";
    type("啊");
    ASSERT_TRUE(waitFor([&] { return !page->suggestSearch().empty(); }));
    const auto newer = page->suggestSearch();
    // The suggestions on screen are those for the newer text "长河啊".
    EXPECT_EQ(newer.front(), "长河啊 第一季");
    ASSERT_TRUE(settling::releaseHeld(*m_server)) << "the earlier suggestion's reply comes last";
    // The held, older reply must not replace them.
    EXPECT_EQ(page->suggestSearch(), newer);
}

TEST_F(SearchPageTest, ASuggestionRowSubmitsTheTextItShowsEvenWhileNewerAreOnTheirWay)
{
    startServer();
    auto page = openSearch("长");
    type("河");
    ASSERT_TRUE(waitFor([&] { return !page->suggestSearch().empty(); }));
    const auto shown = page->suggestSearch();
    auto& table = *page->suggestTableview();
    table.layoutIfNeeded();
    ASSERT_GE(table.numberOfRowsInSection(0), 2);

    // Hangs the next suggestion call, so the newer suggestions never arrive during the test.
    failNext("suggestSearch=hang@1");
    type("x");
    ASSERT_TRUE(waitFor([&] { return callsOf("suggestSearch").size() == 2; }));
    EXPECT_EQ(page->suggestSearch(), shown) << "the rows on screen stay until the new ones arrive";
    // Taps the second row, which shows shown[1].
    tapOn(*table.cellForRow({ 0, 1 }));
    EXPECT_EQ(page->searchField()->Field()->text(), shown[1]);
    EXPECT_FALSE(page->resultscollection()->isHidden());
    ASSERT_TRUE(waitFor([&] { return resultsSettled(*page); }));
    EXPECT_EQ(lastCall("search")["Key"], kit::Value(shown[1]));
    EXPECT_EQ(storedHistory(), std::vector<std::string> { shown[1] });
    // Lets the hung call go so it does not outlive the test.
    m_server->gate().releaseAll();
}

TEST_F(SearchPageTest, HotAndHistoryTermsSearchAndTheHistoryClears)
{
    startServer();
    // Two terms stored before the page opens, so the page reads them at load.
    SearchHistoryFile::writeAndRead("旧词一");
    SearchHistoryFile::writeAndRead("旧词二");
    auto page = openSearch();
    EXPECT_EQ(page->historyGrid()->terms(), (std::vector<std::string> { "旧词一", "旧词二" }));
    // Two history terms make one row: 1 + 40 + 30 + 20 = 91.
    EXPECT_EQ(page->footerView()->frame().height(), 91);

    auto& hot = *page->hotGrid()->collectionView();
    hot.layoutIfNeeded();
    // The third hot term's cell; its title must be that term.
    auto cell = std::dynamic_pointer_cast<SearchTermCell>(hot.cellForItem({ 0, 2 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->title()->text(), page->dataHot()[2]);
    // Tapping a hot term fills the box, hides vi, shows the clear button and submits the term.
    tapOn(*cell);
    EXPECT_EQ(page->searchField()->Field()->text(), page->dataHot()[2]);
    EXPECT_TRUE(page->searchField()->vi()->isHidden());
    EXPECT_FALSE(page->searchField()->clearBtn()->isHidden());
    EXPECT_FALSE(page->resultscollection()->isHidden());
    ASSERT_TRUE(waitFor([&] { return resultsSettled(*page); }));
    EXPECT_EQ(lastCall("search")["Key"], kit::Value(page->dataHot()[2]));

    // Clearing the history deletes the file, empties the grid and shrinks the footer back to the
    // zero-term 51.
    page->DeleteOldClick();
    EXPECT_EQ(historyFile().status, kit::FileStore::Status::Missing);
    EXPECT_TRUE(page->historyGrid()->terms().empty());
    EXPECT_EQ(page->footerView()->frame().height(), 51);
    page->searchCotol("新词");
    // The next submit starts a new file holding only the new term.
    EXPECT_EQ(storedHistory(), std::vector<std::string> { "新词" });
}

TEST_F(SearchPageTest, AResultOpensThePlayPageAtOnce)
{
    startServer();
    auto page = openSearch();
    page->searchCotol("长河");
    ASSERT_TRUE(waitFor([&] { return resultsSettled(*page) && !page->dataSearch().empty(); }));
    auto& grid = *page->resultscollection();
    grid.layoutIfNeeded();
    // The second result.
    auto cell = grid.cellForItem({ 0, 1 });
    ASSERT_TRUE(cell);
    tapOn(*cell);
    auto play = std::dynamic_pointer_cast<PlayViewController>(navigation->topViewController());
    ASSERT_TRUE(play);
    // The play page opens at once for that record's Id.
    EXPECT_EQ(play->Model()->movieId(), page->dataSearch()[1]["Id"]);
}

// The box takes the keyboard as the page opens, not again on the way back from a result: the
// results show as they were and no suggestion is asked for.
TEST_F(SearchPageTest, BackFromAResultShowsTheResultsAsTheyWere)
{
    startServer();
    auto page = openSearch();
    const auto& field = page->searchField()->Field();
    EXPECT_TRUE(field->isFirstResponder());
    type("长河");
    type("\n");
    ASSERT_TRUE(waitFor([&] { return resultsSettled(*page) && !page->dataSearch().empty(); }));
    const auto results = resultNames(*page);
    const auto suggestionsAsked = callsOf("suggestSearch").size();
    auto& grid = *page->resultscollection();
    grid.layoutIfNeeded();
    auto cell = grid.cellForItem({ 0, 1 });
    ASSERT_TRUE(cell);
    tapOn(*cell);
    ASSERT_TRUE(std::dynamic_pointer_cast<PlayViewController>(navigation->topViewController()));

    // Back pops the play page; advancing the loop 1 s lets the transition finish.
    kit::Application::shared().handleKey(kit::Key::Back);
    loop().advance(1);
    ASSERT_EQ(navigation->topViewController(), page);
    EXPECT_FALSE(page->resultscollection()->isHidden());
    EXPECT_TRUE(page->suggestTableview()->isHidden());
    EXPECT_TRUE(page->tableview()->isHidden());
    EXPECT_EQ(resultNames(*page), results);
    EXPECT_EQ(field->text(), "长河");
    // Coming back does not focus the box again.
    EXPECT_FALSE(field->isFirstResponder());
    // After every reply has been taken in, no suggestion was asked for on the way back.
    ASSERT_TRUE(settling::repliesTakenIn());
    EXPECT_EQ(callsOf("suggestSearch").size(), suggestionsAsked);
}

// Escape goes back as "取消" does, with the keyboard in the box or not.
TEST_F(SearchPageTest, EscapeGoesBackAsCancelDoes)
{
    startServer();
    auto opener = std::make_shared<KSBBaseViewController>();
    navigation = showInNavigation(opener);
    // Runs once with the box focused and once after it gives up the keyboard.
    for (bool typing : { true, false }) {
        SCOPED_TRACE(typing ? "typing" : "keyboard down");
        auto page = std::make_shared<SearchViewController>();
        navigation->pushViewController(page, true);
        loop().advance(1);
        if (!typing)
            page->searchField()->Field()->resignFirstResponder();
        kit::Application::shared().handleKey(kit::Key::Back);
        loop().advance(1);
        EXPECT_EQ(navigation->topViewController(), opener);
    }
}

TEST_F(SearchPageTest, CancelGoesBackAndALeftPageIgnoresItsReplies)
{
    startServer();
    auto opener = std::make_shared<KSBBaseViewController>();
    navigation = showInNavigation(opener);
    {
        auto page = std::make_shared<SearchViewController>();
        navigation->pushViewController(page, true);
        loop().advance(1);
        // The search reply is held, so it arrives only after the page has been left.
        failNext(settling::heldOnce("search"));
        page->searchCotol("abc");
        tapOn(*page->searchCanenlRight());
        loop().advance(1);
        EXPECT_EQ(navigation->topViewController(), opener);
    }
    // Lets the reply go after the page has left; the following page must still search normally.
    ASSERT_TRUE(settling::releaseHeld(*m_server)) << "the left page's reply comes and goes";
    auto second = std::make_shared<SearchViewController>();
    navigation->pushViewController(second, true);
    loop().advance(1);
    second->searchCotol("def");
    ASSERT_TRUE(waitFor([&] { return resultsSettled(*second) && !second->dataSearch().empty(); }));
}

TEST_F(SearchPageTest, ARemovedBannerGivesUpItsBand)
{
    startServer();
    auto page = openSearch();
    const double full = page->tableview()->frame().height();
    EXPECT_EQ(page->AdvertisingView()->frame().height(), SearchViewController::kAdHeight);
    // The banner reports that its ad was removed.
    page->adBanner()->sendEvent(kit::AdBannerView::Event::DeletedAd);
    // The band shrinks to 0.1 rather than 0.
    EXPECT_EQ(page->AdvertisingView()->frame().height(), 0.1);
    // The term table grows by the band it gave up: kAdHeight − 0.1.
    EXPECT_NEAR(page->tableview()->frame().height(), full + SearchViewController::kAdHeight - 0.1, 1e-9);
    // The results grid is expected at 568 − 104 = 464 high.
    EXPECT_EQ(page->resultscollection()->frame().height(), 568 - 104);
}

} // namespace

// The main road of the play page: the detail, the episode that plays first, its sources tried in
// order, direct ones rewritten and complex ones resolved through the server.

#include "PlayPageTest.h"

#include "kit/base/AppFolders.h"
#include "kit/base/UserDefaults.h"
#include "kit/media/MediaPlayer.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Key.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Toast.h"
#include "src/playback/KSBListVideoView.h"
#include "src/playback/KSBplayVideoView.h"
#include "tests/support/Settling.h"

namespace {

// Fixture for the play page's source handling; it adds only url() to the shared fixture, so every
// case runs against the devserver that PlayPageTest starts.
class PlayPageSourcesTest : public PlayPageTest {
protected:
    // Expands placeholders such as {CLOUD} and {BASE} with the running server's addresses. These
    // change whenever the server restarts on free ports, so expected addresses must be built here
    // rather than written out.
    std::string url(const std::string& text) const { return server->addresses().substitute(text); }
};

TEST_F(PlayPageSourcesTest, ACatalogueVideoWithoutHistoryPlaysTheFirstEpisodeFromItsStart)
{
    // Marks each media source with its episode id, so playedEpisodes() can tell which episode the
    // shared clip-a was fetched for.
    markEpisodeSources();
    open("1002");
    ASSERT_TRUE(waitForPrepared());

    auto detail = apiCalls("getVideoDetail");
    ASSERT_EQ(detail.size(), 1u);
    EXPECT_EQ(detail[0]["Params"]["Id"].stringValue(), "1002");
    EXPECT_EQ(detail[0]["Params"]["Uid"].stringValue(), "10001");
    // Only the first episode's media was asked for; the page did not move on to another episode
    // once this one prepared.
    EXPECT_EQ(playedEpisodes(), std::vector<std::string> { "12001" });
    EXPECT_EQ(page->historyRecord(), "1");
    EXPECT_EQ(page->playInSourceNum(), 0);
    EXPECT_FALSE(page->ComplexFlag());
    // The direct source reaches the player as the catalogue's own address, episode mark included,
    // rather than through the download proxy.
    EXPECT_EQ(page->currentURLString(), url("{CLOUD}/media/clip-a.mp4?episode=12001"));
    // No start time is set without a history entry, and the position check below agrees that
    // playback began near zero.
    EXPECT_FALSE(page->playStartTime());
    EXPECT_EQ(mediaPaths(), std::vector<std::string> { "/media/clip-a.mp4" });
    EXPECT_TRUE(page->playView()->prompt()->isHidden());
    // The sample clip's six seconds show once it is prepared; waitForPrepared depends on this
    // label leaving 00:00:00.
    EXPECT_EQ(page->playView()->totalTime()->text(), "00:00:06");
    EXPECT_LT(page->playView()->myMedia()->currentPosition(), 1000);
}

TEST_F(PlayPageSourcesTest, ABrokenFirstSourceFallsBackToTheNextAndLeavesNoErrorBehind)
{
    open("1006");
    ASSERT_TRUE(waitForPrepared());
    ASSERT_TRUE(waitFor([this] { return page->playView()->myMedia()->isPlaying(); }));
    // Drains the main queue so any late handling of the failed first source has run; otherwise an
    // error flag or alert could appear after the checks.
    ASSERT_TRUE(settling::mainQueueDrained());

    // The first source goes through the download proxy to a file the server lacks, and the second
    // is fetched directly; the order proves they were tried in sequence.
    EXPECT_EQ(mediaPaths(), (std::vector<std::string> { "proxy /media/missing.mp4", "/media/clip-a.mp4" }));
    EXPECT_FALSE(page->playError());
    EXPECT_EQ(page->playInSourceNum(), 0) << "back to the first source once one prepared";
    EXPECT_EQ(page->currentURLString(), url("{CLOUD}/media/clip-a.mp4"));
    EXPECT_TRUE(visibleAlerts().empty());
    EXPECT_TRUE(page->playView()->myMedia()->isPlaying());
}

// A stream whose server fails part-way (as the testers' cut, at byte 1,711,739 of 3,803,866, with
// nothing after it given) is a broken source, never the end of the episode: the page tries the
// episode's next source, or with none left shows the alert, and stays on the episode either way.
struct CutCase {
    const char* video;
    // The episode whose first source is replaced by the cut stream. It is also the only episode
    // playedEpisodes() may report.
    const char* episode;
    const char* nextSource; // as the server is asked for it; nullptr: none, the alert
};

// Lets gtest name each parameter by its video id in failure output, which keeps the two cases
// distinct.
void PrintTo(const CutCase& c, std::ostream* out)
{
    *out << c.video;
}

class PlayPageCutStreamTest : public PlayPageSourcesTest, public ::testing::WithParamInterface<CutCase> { };

TEST_P(PlayPageCutStreamTest, ACutStreamTriesTheNextSourceAndNeverTheNextEpisode)
{
    const CutCase& c = GetParam();
    // The server cuts clip-b at the byte offset named in the path, as in the case described above.
    const std::string cut = "/media/cut/1711739/clip-b.mp4";
    // Both edits land in one copied data folder, because restartWithChanged copies it only once.
    // markEpisodeSources then also marks this cut source with its episode, since its path contains
    // /media/.
    changeSource(c.episode, 0, "{CLOUD}" + cut);
    markEpisodeSources();
    open(c.video);
    std::vector<std::string> media { cut };
    // With a next source, the wait needs the exact path list and a playing player. mediaPaths()
    // alone could match before the second source has prepared.
    if (c.nextSource) {
        media.emplace_back(c.nextSource);
        ASSERT_TRUE(waitFor([&] { return mediaPaths() == media && page->playView()->myMedia()->isPlaying(); }));
    } else {
        // With no source left, the alert is the end state to wait for.
        ASSERT_TRUE(waitFor([this] { return !visibleAlerts().empty(); }));
    }
    ASSERT_TRUE(settling::mainQueueDrained());

    EXPECT_EQ(mediaPaths(), media);
    // Exactly one episode appears: the cut was treated as a broken source and never advanced
    // playback to the next episode.
    EXPECT_EQ(playedEpisodes(), std::vector<std::string> { c.episode });
    auto alerts = visibleAlerts();
    // An alert appears only when no source was left, and never more than one.
    ASSERT_EQ(alerts.size(), c.nextSource ? 0u : 1u);
    for (const auto& alert : alerts)
        EXPECT_EQ(alert->title(), "视频无法播放");
    EXPECT_EQ(page->historyRecord(), "1");
    // The history names the cut episode, if any (a page whose every source failed writes none).
    const std::string recorded = recordedEpisode();
    EXPECT_TRUE(recorded.empty() || recorded == c.episode) << recorded;
}

// Video 1030 has no second source for 31001, so it ends in the alert. In 1001, episode 11001 falls
// back to a proxied clip-a that carries its mark.
INSTANTIATE_TEST_SUITE_P(Sources, PlayPageCutStreamTest,
    ::testing::Values(CutCase { "1030", "31001", nullptr },
        CutCase { "1001", "11001", "proxy /media/clip-a.mp4?episode=11001" }));

struct UnplayableCase {
    // Value stored under NoticeContent before opening; nullptr leaves the key unset.
    const char* notice;
    const char* expectedMessage;
};

// Printing a null const char* to a stream is undefined behaviour, hence the guard.
void PrintTo(const UnplayableCase& c, std::ostream* out)
{
    *out << (c.notice ? c.notice : "no notice");
}

class PlayPageUnplayableTest : public PlayPageSourcesTest, public ::testing::WithParamInterface<UnplayableCase> { };

TEST_P(PlayPageUnplayableTest, EverySourceFailingShowsOneAlertWithTheNotice)
{
    // The key is set only when a notice is given. The nullptr case therefore sees it absent in the
    // fresh home folder and expects an empty message.
    if (GetParam().notice)
        kit::UserDefaults::standard().set("NoticeContent", kit::Value(GetParam().notice));
    open("1007");
    ASSERT_TRUE(waitFor([this] { return !visibleAlerts().empty(); }));
    // Waits for outstanding replies, so a second alert, if the page raised one, would be counted
    // below.
    ASSERT_TRUE(settling::repliesTakenIn());

    auto alerts = visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "视频无法播放");
    EXPECT_EQ(alerts[0]->message(), GetParam().expectedMessage);
    EXPECT_EQ(alerts[0]->numberOfButtons(), 1);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
    // All three sources of 1007 were tried in order before the alert: a proxied missing file, a
    // page served under an mp4 name, and a broken file.
    EXPECT_EQ(mediaPaths(),
        (std::vector<std::string> { "proxy /media/missing.mp4", "/media/page.html.mp4", "/media/broken.mp4" }));
    // The source counter is back at 0 after every source failed.
    EXPECT_EQ(page->playInSourceNum(), 0);
    EXPECT_TRUE(page->playError());
    // The loading prompt is not left over the alert.
    EXPECT_TRUE(page->playView()->prompt()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Notice, PlayPageUnplayableTest,
    ::testing::Values(UnplayableCase { "请稍后再试", "请稍后再试" }, UnplayableCase { nullptr, "" }));

TEST_F(PlayPageSourcesTest, AnEpisodeWithoutSourcesShowsTheAlertAtOnce)
{
    open("1008");
    ASSERT_TRUE(waitFor([this] { return !visibleAlerts().empty(); }));
    // With no sources, the player never asks for any media.
    EXPECT_TRUE(mediaPaths().empty());
    EXPECT_FALSE(page->playError()) << "no player error happened";
}

TEST_F(PlayPageSourcesTest, ADeletedVideoSaysSoAndPlaysNothing)
{
    open("1010");
    ASSERT_TRUE(waitForDetail());
    // The toast carries the deletion text, and no episode list is built.
    EXPECT_TRUE(kit::Toast::shared()->isShowing());
    EXPECT_EQ(kit::Toast::shared()->text(), "该影片已被删除");
    EXPECT_EQ(page->tableView(), nullptr);
    ASSERT_TRUE(settling::repliesTakenIn());
    // currentURLString is optional; being empty means an address was never set.
    EXPECT_FALSE(page->currentURLString()) << "no address went to the player";
    EXPECT_TRUE(mediaPaths().empty());
}

TEST_F(PlayPageSourcesTest, ADetailWithoutEpisodesBuildsNoListAndPlaysNothing)
{
    open("1012");
    ASSERT_TRUE(waitForDetail());
    ASSERT_TRUE(settling::repliesTakenIn());
    EXPECT_EQ(page->tableView(), nullptr);
    EXPECT_FALSE(page->currentURLString()) << "no address went to the player";
    EXPECT_TRUE(mediaPaths().empty());
    EXPECT_TRUE(visibleAlerts().empty());
    EXPECT_FALSE(kit::Toast::shared()->isShowing());
}

TEST_F(PlayPageSourcesTest, AFailedDetailRequestIsSilentOnline)
{
    // The "method=error:message" rule makes every getVideoDetail call reply with an error.
    fail("getVideoDetail=error:维护中");
    open("1002");
    // Waits on the request itself, because a detail never arrives to wait for.
    ASSERT_TRUE(waitFor([this] { return !apiCalls("getVideoDetail").empty(); }));
    ASSERT_TRUE(settling::repliesTakenIn());
    // The result stays null and no toast shows: the failure stays silent.
    EXPECT_EQ(page->dataResult(), nullptr);
    EXPECT_FALSE(kit::Toast::shared()->isShowing());
    EXPECT_TRUE(mediaPaths().empty());
}

TEST_F(PlayPageSourcesTest, AVideoThatMayNotBeSavedTakesTheCacheButtonOutOfUse)
{
    open("1011");
    ASSERT_TRUE(waitForDetail());
    ASSERT_NE(page->cacheBtn(), nullptr);
    // The button is still built but no longer responds to touches.
    EXPECT_FALSE(page->cacheBtn()->isUserInteractionEnabled());
}

// Episodes of the resolved-sources video, each with its own chain.
struct ChainCase {
    // Index into the page's urlArray, also passed to setCurrentRecentNumber to choose the first
    // episode.
    int episode;
    std::vector<std::string> steps; // "Step" of each getThirdVideoRequest, in order
    std::vector<std::string> pages; // the outside pages fetched, in order
    std::string media;              // what finally plays
};

void PrintTo(const ChainCase& c, std::ostream* out)
{
    *out << "episode " << c.episode;
}

class PlayPageChainTest : public PlayPageSourcesTest, public ::testing::WithParamInterface<ChainCase> { };

TEST_P(PlayPageChainTest, AComplexSourceIsResolvedThroughTheServer)
{
    const ChainCase& chain = GetParam();
    // Opening as if from recent viewing, with an episode number, makes that episode play first
    // without tapping the list.
    open("1020", [&](PlayViewController& page) {
        page.setIsFromRecent(true);
        page.setCurrentRecentNumber(chain.episode);
    });
    ASSERT_TRUE(waitForPrepared());

    std::vector<std::string> steps;
    // The first call of every chain carries an empty Step.
    for (const auto& call : apiCalls("getThirdVideoRequest"))
        steps.push_back(call["Params"]["Step"].stringValue());
    EXPECT_EQ(steps, chain.steps);
    std::vector<std::string> pages;
    // Only fetched outside pages count, with their prefix stripped, so they compare with
    // chain.pages.
    for (const auto& request : httpRequests())
        if (request["Path"].stringValue().starts_with("/outside/pages/"))
            pages.push_back(request["Path"].stringValue().substr(std::string("/outside/pages/").size()));
    EXPECT_EQ(pages, chain.pages);

    auto parse = apiCalls("parseVideoUrl");
    ASSERT_EQ(parse.size(), 1u);
    // The expected Url is the first source of the chosen episode, taken from the page's own
    // episode list.
    const std::string original
        = page->urlArray()[static_cast<std::size_t>(chain.episode)]->Urls()->front()->VideoUrl().stringValue();
    EXPECT_EQ(parse[0]["Params"]["Url"].stringValue(), original) << "the source's own address, not the page's";
    EXPECT_TRUE(page->ComplexFlag());
    // currentURLString keeps the source's own address even though the player gets the resolved
    // media that mediaPaths() shows.
    EXPECT_EQ(page->currentURLString(), original);
    ASSERT_FALSE(mediaPaths().empty());
    EXPECT_EQ(mediaPaths().front(), chain.media);
}

// Episodes 0 and 1 resolve in one step. Episode 2 takes three steps, ending in an HLS playlist.
// Episode 5 takes two.
INSTANTIATE_TEST_SUITE_P(Steps, PlayPageChainTest,
    ::testing::Values(ChainCase { 0, { "" }, { "plain-1.html" }, "/media/clip-a.mp4" },
        ChainCase { 1, { "" }, { "plain-2.html" }, "/media/clip-b.mp4" },
        ChainCase { 2, { "", "2", "1" }, { "gbk-1.html", "guarded.html", "data.json" }, "/media/hls/index.m3u8" },
        ChainCase { 5, { "", "1" }, { "gbk-2.html", "plain-4.html" }, "/media/clip-c.mp4" }));

TEST_F(PlayPageSourcesTest, AResolutionChainSendsTheHeadersTheServerNames)
{
    open("1020", [](PlayViewController& page) {
        page.setIsFromRecent(true);
        // Episode 2's chain is the one that fetches guarded.html.
        page.setCurrentRecentNumber(2);
    });
    ASSERT_TRUE(waitForPrepared());
    // Checks the first fetch of the guarded page and returns, so the failure below fires only when
    // that page was never fetched.
    for (const auto& request : httpRequests()) {
        if (request["Path"].stringValue() != "/outside/pages/guarded.html")
            continue;
        EXPECT_EQ(request["Headers"]["Referer"].stringValue(), url("{BASE}/outside/site/threestep.html"));
        EXPECT_EQ(request["Headers"]["User-Agent"].stringValue(), "Mozilla/5.0 (NurriVideo resolver)");
        return;
    }
    ADD_FAILURE() << "the guarded page was never fetched";
}

TEST_F(PlayPageSourcesTest, AFailedResolutionStepIsSilentAndTriesNoOtherSource)
{
    // Episodes 3 and 4 have chains whose step fails, and both are checked in one case.
    for (int episode : { 3, 4 }) {
        SCOPED_TRACE(episode);
        // Clears the log before each run; otherwise the second run would see the first run's call
        // and pass its wait at once.
        server->requestLog().clear();
        open("1020", [&](PlayViewController& page) {
            page.setIsFromRecent(true);
            page.setCurrentRecentNumber(episode);
        });
        ASSERT_TRUE(waitFor([this] { return !apiCalls("getThirdVideoRequest").empty(); }));
        ASSERT_TRUE(settling::repliesTakenIn());
        EXPECT_FALSE(page->currentURLString()) << "the chain gave no address";
        EXPECT_TRUE(mediaPaths().empty()) << "the working second source is not tried";
        EXPECT_TRUE(visibleAlerts().empty());
        EXPECT_FALSE(page->playView()->prompt()->isHidden()) << "the loading prompt stays";
        EXPECT_EQ(page->playInSourceNum(), 0);
        // Pops without animation, so the next open pushes onto the opener rather than onto this
        // page.
        navigation->popViewController(false);
    }
}

TEST_F(PlayPageSourcesTest, AnAddressFromTheServerNeverOpensAFileOfThisDevice)
{
    // A playable file where the player may read local files, named by the first episode's chain.
    const std::filesystem::path file = kit::AppFolders::caches() / "secret.mp4";
    // A playable copy in the caches folder: if the player opened the file URL, it would prepare
    // and show a duration.
    std::filesystem::copy_file(std::filesystem::path(NV_PLAYBACK_MEDIA_DIR) / "clip-a.mp4", file);
    useResolution([&](kit::Value& resolution) {
        kit::Array chains = *resolution["Chains"].asArray();
        chains[0].set("Final", kit::Value("file://" + file.string()));
        resolution.set("Chains", kit::Value(chains));
    });
    // Without recent-viewing settings, the first episode plays, and its chain now ends in the file
    // URL.
    open("1020");
    ASSERT_TRUE(waitFor([this] { return page->currentURLString().has_value(); })) << "the chain ends";
    ASSERT_TRUE(settling::repliesTakenIn());
    EXPECT_FALSE(apiCalls("parseVideoUrl").empty());
    EXPECT_TRUE(page->ComplexFlag());
    // A duration of zero on both label and player shows the file was never prepared.
    EXPECT_EQ(page->playView()->totalTime()->text(), "00:00:00") << "nothing was prepared";
    EXPECT_TRUE(page->playView()->myMedia()->duration() == 0);
}

TEST_F(PlayPageSourcesTest, AChainThatEndsAfterAnotherEpisodeWasChosenPlaysNothing)
{
    // Holds the first parseVideoUrl reply until releaseHeld, so the chain ends only after another
    // episode has been chosen.
    fail(settling::heldOnce("parseVideoUrl"));
    open("1020");
    ASSERT_TRUE(waitFor([this] { return !apiCalls("parseVideoUrl").empty(); }));
    // Calls the list's selection handler for item 1 directly, with a throwaway list view, as a tap
    // would.
    page->KSBListVideo(*std::make_shared<KSBListVideoView>(kit::Rect {}), kit::IndexPath::forItem(1, 0));
    ASSERT_TRUE(waitForPrepared());
    const auto chosen = page->currentURLString();
    ASSERT_TRUE(settling::releaseHeld(*server)) << "the first episode's address comes late";
    EXPECT_EQ(page->currentURLString(), chosen);
    // Only the second episode's clip-b was asked for; the first episode's late address never
    // reached the player.
    EXPECT_EQ(mediaPaths(), std::vector<std::string> { "/media/clip-b.mp4" })
        << "the first episode's late address is dropped";
    EXPECT_EQ(recordedEpisode(), "30002") << "the history names the episode chosen";
}

TEST_F(PlayPageSourcesTest, ASourceMatchingNoExtraFragmentPlaysDirectly)
{
    // The server's fragments include an empty one, which matches no address.
    open("1030");
    ASSERT_TRUE(waitForPrepared());
    // No chain ran: the source went straight to the player.
    EXPECT_FALSE(page->ComplexFlag());
    EXPECT_TRUE(apiCalls("getThirdVideoRequest").empty());
    EXPECT_EQ(mediaPaths(), std::vector<std::string> { "/media/clip-b.mp4" });
}

// Escape goes to the alert on top: it answers the alert as its button does and the play page
// stays; once the alert is gone, Escape leaves the page as its back button does.
TEST_F(PlayPageSourcesTest, EscapeAnswersTheUnplayableAlertBeforeItLeavesThePage)
{
    open("1007");
    ASSERT_TRUE(waitFor([this] { return !visibleAlerts().empty(); }));
    ASSERT_TRUE(settling::repliesTakenIn());
    // The first Back key press goes to the alert on top rather than to the navigation stack.
    kit::Application::shared().handleKey(kit::Key::Back);
    // Advances the manual clock so the alert's dismissal completes before the checks.
    loop().advance(1);
    EXPECT_TRUE(visibleAlerts().empty());
    EXPECT_EQ(navigation->topViewController(), page);

    kit::Application::shared().handleKey(kit::Key::Back);
    loop().advance(1);
    // The second press, with no alert left, pops the page back to the opener.
    EXPECT_EQ(navigation->topViewController(), opener);
}

} // namespace

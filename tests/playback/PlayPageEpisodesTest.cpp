// The episode lists: segments of 20, the numbered and variety lists, the choices in them and in
// the landscape list, and "next" across segments.

#include "PlayPageTest.h"

#include "kit/base/AppFolders.h"
#include "kit/base/Json.h"
#include "kit/media/MediaPlayer.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Toast.h"
#include "src/playback/KSBListVideoView.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/playback/VarietyTableViewCell.h"
#include "src/playback/seriesTableViewCell.h"
#include "src/widgets/KSBSengmentedControl.h"
#include "src/widgets/ShellColors.h"
#include "tests/support/Settling.h"

namespace {

class PlayPageEpisodesTest : public PlayPageTest {
protected:
    // Opens the video at the episode a history record names.
    void openAt(const std::string& id, const std::string& whichNum)
    {
        // The record names the episode as a 1-based string under whichNum with position 0, and it
        // is written before open so the page can find it when it loads.
        kit::Value record = kit::Dictionary();
        record.set("movieId", kit::Value(id));
        record.set("whichNum", kit::Value(whichNum));
        record.set("CurrentTime", kit::Value(0));
        writeHistory({ record });
        open(id);
    }

    // Laying out first makes the table create its visible cells; the cast yields null for a
    // missing cell or one of another type, and callers check for that.
    std::shared_ptr<seriesTableViewCell> row(int index)
    {
        page->tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<seriesTableViewCell>(
            page->tableView()->cellForRow(kit::IndexPath::forRow(index, 0)));
    }

    // The titles of a row's visible buttons, and the tags of its teal ones.
    std::vector<std::string> visibleTitles(int index)
    {
        std::vector<std::string> titles;
        auto cell = row(index);
        // Button tags run from 1 to kButtons; a missing row gives an empty list.
        for (int tag = 1; cell && tag <= seriesTableViewCell::kButtons; ++tag)
            if (!cell->button(tag)->isHidden())
                titles.push_back(cell->button(tag)->currentTitle());
        return titles;
    }
    // Each accent-coloured button is encoded as row * 10 + tag, so 12 is row 1, button 2 and 1 is
    // row 0, button 1; this reads unambiguously while a row has fewer than 10 buttons.
    std::vector<int> tealButtons(int rows)
    {
        std::vector<int> teal;
        for (int index = 0; index < rows; ++index)
            for (int tag = 1; tag <= seriesTableViewCell::kButtons; ++tag)
                if (auto cell = row(index); cell && cell->button(tag)->backgroundColor() == ShellColors::accent())
                    teal.push_back(index * 10 + tag);
        return teal;
    }

    // The id of the list's episode `index` (0-based).
    std::string idOf(std::int64_t index)
    {
        // at() throws for an index past the list, so a case naming a missing episode fails instead
        // of reading beyond the end.
        return page->urlArray().at(static_cast<std::size_t>(index))->Id().decimalText();
    }

    // Drives the segment control as a tap would; the page's selectIndex then reports the shown
    // segment.
    void chooseSegment(int segment) { page->sengment2()->changeSegmentedControlWithIndex(segment); }
    // Asks the page's data source for section 0's row count, which follows the segment shown.
    int rows() { return page->numberOfRowsInSection(*page->tableView(), 0); }
};

// One video's expected segment titles in order, and whether the segment control should head the
// table.
struct SegmentCase {
    const char* id;
    std::vector<std::string> titles;
    bool segmentControlHeadsTheList;
};

void PrintTo(const SegmentCase& c, std::ostream* out)
{
    *out << "video " << c.id;
}

class PlayPageSegmentTitlesTest : public PlayPageEpisodesTest, public ::testing::WithParamInterface<SegmentCase> { };

TEST_P(PlayPageSegmentTitlesTest, EpisodesAreListedInSegmentsOfTwenty)
{
    // 1004's 45 episodes split as 20 + 20 + 5 into 1~20, 21~40 and 41~45; 1003's 21 leave a
    // one-episode segment 21~21; 1002's 20 fit one segment, where the control is expected not to
    // be the header.
    open(GetParam().id);
    ASSERT_TRUE(waitForDetail());
    ASSERT_NE(page->sengment2(), nullptr);
    std::vector<std::string> titles;
    for (const auto& button : page->sengment2()->array4Btn())
        titles.push_back(button->currentTitle());
    EXPECT_EQ(titles, GetParam().titles);
    // sengmentNum must equal the number of buttons built.
    EXPECT_EQ(page->sengmentNum(), static_cast<std::int64_t>(titles.size()));
    EXPECT_EQ(page->tableView()->tableHeaderView() == page->sengment2(), GetParam().segmentControlHeadsTheList);
    // Every video here has more than one episode, so a next button is expected; the single-episode
    // video below expects none.
    EXPECT_NE(page->playView()->btnNext(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Videos, PlayPageSegmentTitlesTest,
    ::testing::Values(SegmentCase { "1004", { "1~20", "21~40", "41~45" }, true },
        SegmentCase { "1003", { "1~20", "21~21" }, true }, SegmentCase { "1002", { "1~20" }, false }));

TEST_F(PlayPageEpisodesTest, ASingleEpisodeHasItsNameOnOneButtonAndNoRows)
{
    open("1001");
    ASSERT_TRUE(waitForDetail());
    EXPECT_EQ(page->sengment2(), nullptr);
    EXPECT_EQ(page->sengmentNum(), 0);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(page->playView()->btnNext(), nullptr);
    // With no segments, the header holds one button with the video's name in the accent colour.
    auto header = page->tableView()->tableHeaderView();
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->subviews().size(), 1u);
    auto button = std::dynamic_pointer_cast<kit::Button>(header->subviews()[0]);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->currentTitle(), "雪山来信");
    EXPECT_EQ(button->backgroundColor(), ShellColors::accent());
}

TEST_F(PlayPageEpisodesTest, NumberedRowsHoldFiveAndTheLastHidesWhatItLacks)
{
    open("1004");
    ASSERT_TRUE(waitForDetail());
    // Segment 0 holds episodes 1 to 20, five to a row, hence 4 rows; segment 2 holds 41 to 45, one
    // full row.
    EXPECT_EQ(rows(), 4);
    chooseSegment(2);
    EXPECT_EQ(page->selectIndex(), 2);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(visibleTitles(0), (std::vector<std::string> { "41", "42", "43", "44", "45" }));

    navigation->popViewController(false);
    open("1003");
    ASSERT_TRUE(waitForDetail());
    chooseSegment(1);
    // 1003's segment 1 holds only episode 21, so its single row shows one button and hides four.
    EXPECT_EQ(visibleTitles(0), std::vector<std::string> { "21" });
    // Back in segment 0, the row that hid four buttons is used again and must show them all.
    chooseSegment(0);
    EXPECT_EQ(rows(), 4);
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(visibleTitles(index).size(), 5u) << "a row used again shows all five buttons";
    EXPECT_EQ(tealButtons(4), std::vector<int> { 1 }) << "only the playing episode is teal";
}

TEST_F(PlayPageEpisodesTest, ThePlayingEpisodeIsMarkedOnlyWhileItsSegmentShows)
{
    // Episode 27 lies in 21~40, segment 1; its offset 27 - 21 = 6 gives row 6 / 5 = 1 and button 6
    // % 5 + 1 = 2, encoded as 12.
    openAt("1004", "27");
    ASSERT_TRUE(waitForDetail());
    EXPECT_EQ(page->selectIndex(), 1) << "the list opens at the playing episode's segment";
    EXPECT_EQ(tealButtons(4), std::vector<int> { 12 });
    // No button of segment 0 is episode 27, so nothing is marked; returning to segment 1 brings
    // the mark back.
    chooseSegment(0);
    EXPECT_TRUE(tealButtons(4).empty());
    chooseSegment(1);
    EXPECT_EQ(tealButtons(4), std::vector<int> { 12 });
}

TEST_F(PlayPageEpisodesTest, ANumberButtonPlaysItsEpisodeOfTheShownSegment)
{
    markEpisodeSources();
    open("1004");
    ASSERT_TRUE(waitForPrepared());
    chooseSegment(1);
    // Row 1, button 3 of segment 1 is episode 21 + 5 + 2 = 28, so 14028 plays, the record becomes
    // "28" and rowInSengment is its 0-based offset 7 in the segment.
    auto cell = row(1);
    ASSERT_NE(cell, nullptr);
    cell->button(3)->sendActions(kit::ControlEvent::TouchUpInside);

    EXPECT_TRUE(waitForEpisode("14028"));
    EXPECT_EQ(page->historyRecord(), "28");
    EXPECT_EQ(page->playInSengment(), 1);
    EXPECT_EQ(page->rowInSengment(), 7);
    // 13 is row 1, button 3: the mark has moved to the tapped button.
    EXPECT_EQ(tealButtons(4), std::vector<int> { 13 });
}

// Where next should land from a 1-based episode: expectedEpisode is a 0-based index into urlArray,
// and expectedSegment and expectedRow are the segment and offset the page should hold afterwards.
struct NextCase {
    const char* id;
    const char* whichNum;
    std::int64_t expectedEpisode; // -1: nothing more plays
    std::int64_t expectedSegment;
    std::int64_t expectedRow;
};

void PrintTo(const NextCase& c, std::ostream* out)
{
    *out << "video " << c.id << " episode " << c.whichNum;
}

class PlayPageNextTest : public PlayPageEpisodesTest, public ::testing::WithParamInterface<NextCase> { };

TEST_P(PlayPageNextTest, NextGoesOnAcrossSegmentsAndStopsAfterTheLast)
{
    const NextCase& next = GetParam();
    markEpisodeSources();
    openAt(next.id, next.whichNum);
    ASSERT_TRUE(waitForPrepared());
    // whichNum is 1-based and idOf 0-based, hence the minus one.
    const std::string playing = idOf(std::stoll(next.whichNum) - 1);
    ASSERT_EQ(playedEpisodes(), std::vector<std::string> { playing });
    auto player = page->playView()->myMedia();
    ASSERT_TRUE(player->isPlaying());

    // The next handler is called directly with the play view, passing its play button as sender.
    page->KSBplayVideoViewWithnextClick(*page->playView(), *page->playView()->btnPlay());

    EXPECT_EQ(page->playInSengment(), next.expectedSegment);
    EXPECT_EQ(page->selectIndex(), next.expectedSegment);
    EXPECT_EQ(page->rowInSengment(), next.expectedRow);
    // At the last episode nothing more plays: the player stops, the record keeps the current
    // episode, and segment and row are expected back at 0.
    if (next.expectedEpisode < 0) {
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(page->historyRecord(), next.whichNum);
        EXPECT_EQ(recordedEpisode(), playing) << "the last episode stays the one in the player";
        return;
    }
    // expectedEpisode is 0-based, so the record is one more: from episode 20 of 1004 next is index
    // 20, record "21", segment 1, offset 0.
    EXPECT_EQ(page->historyRecord(), std::to_string(next.expectedEpisode + 1));
    // A single-segment video has no segment control, so its selection is checked only when one
    // exists.
    if (page->sengment2()) {
        EXPECT_EQ(page->sengment2()->selectedIndex(), next.expectedSegment);
    }
    EXPECT_TRUE(waitForEpisode(idOf(next.expectedEpisode)));
    EXPECT_TRUE(waitForPrepared());
}

// The cases cross a segment boundary (20 to 21, 40 to 41), stay inside one (19 to 20 of 1002), or
// stand at the end (45 of 1004, 20 of 1002, the only episode of 1001).
INSTANTIATE_TEST_SUITE_P(Positions, PlayPageNextTest,
    ::testing::Values(NextCase { "1004", "20", 20, 1, 0 }, NextCase { "1004", "40", 40, 2, 0 },
        NextCase { "1004", "45", -1, 0, 0 }, NextCase { "1002", "19", 19, 0, 19 }, NextCase { "1002", "20", -1, 0, 0 },
        NextCase { "1001", "1", -1, 0, 0 }));

TEST_F(PlayPageEpisodesTest, AVarietyShowListsOneRowPerEpisodeAndItsChoiceKeepsThePosition)
{
    markEpisodeSources();
    open("1005");
    ASSERT_TRUE(waitForPrepared());
    EXPECT_TRUE(page->isVariety());
    // A variety show lists each of its 30 episodes as its own row of height 44.
    EXPECT_EQ(rows(), 30);
    EXPECT_EQ(page->heightForRow(*page->tableView(), kit::IndexPath::forRow(0, 0)), 44);
    EXPECT_EQ(page->tableView()->tableHeaderView(), nullptr) << "no segment control above a variety list";

    // Row 2 is episode 3, id 15003; this choice leaves playInSengment and rowInSengment at 0.
    page->didSelectRow(*page->tableView(), kit::IndexPath::forRow(2, 0));
    EXPECT_TRUE(waitForEpisode("15003"));
    EXPECT_EQ(page->historyRecord(), "3");
    EXPECT_EQ(page->playInSengment(), 0);
    EXPECT_EQ(page->rowInSengment(), 0);
    page->tableView()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<VarietyTableViewCell>(
        page->tableView()->cellForRow(kit::IndexPath::forRow(2, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->name()->backgroundColor(), ShellColors::accent());
    // The row's label is the episode's Tag followed directly by its Introduction.
    EXPECT_EQ(cell->name()->text(),
        page->urlArray()[2]->Tag().stringValue() + page->urlArray()[2]->Introduction().stringValue());

    // With the kept position still 0, next goes to index 1, id 15002, rather than the episode
    // after the one chosen.
    page->KSBplayVideoViewWithnextClick(*page->playView(), *page->playView()->btnPlay());
    EXPECT_TRUE(waitForEpisode("15002")) << "next goes on from the position before the variety choice";
}

TEST_F(PlayPageEpisodesTest, AChoiceInTheLandscapeListMovesTheSegmentToIt)
{
    markEpisodeSources();
    open("1004");
    ASSERT_TRUE(waitForPrepared());
    // Opens the landscape list through the play view's list handler, as its list button would.
    page->KSBplayVideoViewWithListClick(*page->playView(), *page->playView()->btnList());
    ASSERT_NE(page->list(), nullptr);
    EXPECT_EQ(page->list()->indenx(), 0);
    EXPECT_TRUE(page->playView()->operationView()->isHidden());

    // Item 26 is 0-based, so episode 27 (id 14027) plays; that puts the page in segment 1 at
    // offset 6, with 14021 first in the shown segment.
    page->KSBListVideo(*page->list(), kit::IndexPath::forItem(26, 0));
    EXPECT_TRUE(waitForEpisode("14027"));
    EXPECT_EQ(page->playInSengment(), 1);
    EXPECT_EQ(page->rowInSengment(), 6);
    EXPECT_EQ(page->selectIndex(), 1);
    EXPECT_EQ(page->sengment2()->selectedIndex(), 1);
    EXPECT_EQ(page->sengmentUrlArray().front()->Id().decimalText(), "14021");
}

// A category as JSON nested through Parent, and whether the page should then treat the video as a
// variety show.
struct CategoryCase {
    const char* description;
    const char* json;
    bool variety;
};

void PrintTo(const CategoryCase& c, std::ostream* out)
{
    *out << c.description;
}

class PlayPageVarietyTest : public PlayPageEpisodesTest, public ::testing::WithParamInterface<CategoryCase> { };

TEST_P(PlayPageVarietyTest, TheTopCategoryDecidesWhetherAVideoIsAVarietyShow)
{
    auto category = std::make_shared<VideoTypeModel>();
    category->setDataVideoType(*kit::Json::parse(GetParam().json));
    // The open hook puts the category on the page's model before the detail is awaited.
    open("1002", [&](PlayViewController& page) { page.Model()->setVideoType(category); });
    ASSERT_TRUE(waitForDetail());
    EXPECT_EQ(page->isVariety(), GetParam().variety) << GetParam().description;
}

// In these cases a null or non-dictionary Parent ends the chain, so the last named dictionary
// decides, while an empty dictionary is a parent without a name and makes the answer false.
INSTANTIATE_TEST_SUITE_P(Categories, PlayPageVarietyTest,
    ::testing::Values(CategoryCase { "a chain ending at 综艺",
                          R"({"Name":"户外","Parent":{"Name":"真人秀","Parent":{"Name":"综艺"}}})", true },
        CategoryCase { "综艺 itself, without a parent", R"({"Name":"综艺"})", true },
        CategoryCase { "an empty parent has no name", R"({"Name":"综艺","Parent":{}})", false },
        CategoryCase { "a parent that is not a dictionary counts as none", R"({"Name":"综艺","Parent":"综艺"})", true },
        CategoryCase { "a null parent counts as none", R"({"Name":"综艺","Parent":null})", true },
        CategoryCase { "a chain ends at a parent that is not a dictionary",
            R"({"Name":"a","Parent":{"Name":"综艺","Parent":7}})", true },
        CategoryCase { "another top category", R"({"Name":"综艺","Parent":{"Name":"电视剧"}})", false }));

TEST_F(PlayPageEpisodesTest, AnOfflineEpisodeGoesOnToTheEpisodeAfterIt)
{
    // The file is named by episode id in the downloads folder; copy_file throws when the target
    // already exists.
    const std::filesystem::path file = kit::AppFolders::downloads() / "14004.mp4";
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::copy_file(std::filesystem::path(NV_PLAYBACK_MEDIA_DIR) / "clip-c.mp4", file);
    markEpisodeSources();
    open("1004", [](PlayViewController& page) {
        page.setIsFromOffLine(true);
        // currentLoadNumber is 0-based: 3 with episode 14004 makes the record "4", and next raises
        // it to 4, plays 14005 and records "5".
        page.setCurrentLoadNumber(3);
        auto episode = std::make_shared<KSBVideoDetailListSingleModel>();
        episode->setId(kit::Value(14004));
        page.setSingletype(episode);
    });
    ASSERT_TRUE(waitForPrepared());
    EXPECT_TRUE(playedEpisodes().empty()) << "what prepared is the downloaded file of episode 4";
    EXPECT_EQ(page->historyRecord(), "4");
    EXPECT_EQ(page->supportedInterfaceOrientations(), kit::OrientationMask::LandscapeRight);

    page->KSBplayVideoViewWithnextClick(*page->playView(), *page->playView()->btnPlay());
    EXPECT_TRUE(waitForEpisode("14005"));
    EXPECT_EQ(page->currentLoadNumber(), 4);
    EXPECT_EQ(page->historyRecord(), "5");
}

TEST_F(PlayPageEpisodesTest, AnOfflineEpisodePlaysItsFileWhenTheDetailFails)
{
    // The detail request fails, so the page has no episode list, yet the copied file still
    // prepares and no media is fetched.
    fail("getVideoDetail=error");
    const std::filesystem::path file = kit::AppFolders::downloads() / "14004.mp4";
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::copy_file(std::filesystem::path(NV_PLAYBACK_MEDIA_DIR) / "clip-c.mp4", file);
    open("1004", [](PlayViewController& page) {
        page.setIsFromOffLine(true);
        page.setCurrentLoadNumber(3);
        auto episode = std::make_shared<KSBVideoDetailListSingleModel>();
        episode->setId(kit::Value(14004));
        page.setSingletype(episode);
    });
    ASSERT_TRUE(waitForPrepared());
    EXPECT_TRUE(page->urlArray().empty());
    EXPECT_TRUE(mediaPaths().empty());
}

TEST_F(PlayPageEpisodesTest, AHistoryNumberThatIsNotANumberCountsAsTheFirstEpisode)
{
    markEpisodeSources();
    // "abc" is not a number, so the page starts at episode 1, id 14001, and records "1".
    openAt("1004", "abc");
    ASSERT_TRUE(waitForPrepared());
    EXPECT_EQ(playedEpisodes(), std::vector<std::string> { "14001" });
    EXPECT_EQ(page->historyRecord(), "1");
}

TEST_F(PlayPageEpisodesTest, AnEpisodeOutOfRangeIsRefusedWithAToast)
{
    // 1004 has 45 episodes, so 99 is out of range: the page shows the toast, keeps no chosen
    // episode and gives the player no address.
    openAt("1004", "99");
    ASSERT_TRUE(waitForDetail());
    EXPECT_EQ(kit::Toast::shared()->text(), "记录出错，请重新选择集数!");
    EXPECT_EQ(page->Singletype(), nullptr);
    EXPECT_TRUE(visibleAlerts().empty()) << "the segment control is not asked for a segment it lacks";
    // Taking in all replies first lets any late step run before checking that nothing reached the
    // player.
    ASSERT_TRUE(settling::repliesTakenIn());
    EXPECT_FALSE(page->currentURLString()) << "no address went to the player";
    EXPECT_TRUE(mediaPaths().empty());
}

} // namespace

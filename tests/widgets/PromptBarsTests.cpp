/*
 * Checks PromptBars, which stacks a 40-point offline bar and a 40-point notice bar at the top of a
 * page view and pushes a content view down beneath them. The first test walks through a table of
 * status and notice changes. The second starts offline before any content view is given.
 */
#include "src/widgets/PromptBars.h"
#include "tests/support/AppUiTest.h"

namespace {

class PromptBarsTest : public AppUiTest {
protected:
    // Page and content are both 320 by 455, with the content filling the page until bars push it
    // down.
    void SetUp() override
    {
        AppUiTest::SetUp();
        page = kit::View::make({ 0, 0, 320, 455 });
        content = kit::View::make({ 0, 0, 320, 455 });
        page->addSubview(content);
    }

    std::shared_ptr<kit::View> page;
    std::shared_ptr<kit::View> content;
};

// The bars and where the content begins are worked out afresh from (status, notice) at every
// change of either; an unknown status changes nothing, and nothing is placed before the first
// known one.
TEST_F(PromptBarsTest, TheBarsAndTopFollowEveryChangeOfTheNetworkAndTheNotice)
{
    PromptBars bars(page);
    bars.setContentView(content);

    struct Step {
        const char* what;
        std::optional<KSBNetworkStatus> status;
        // The outer optional says whether setNotice is called at all, and the inner one is its
        // argument, so {""} and {} test an empty notice and a missing one.
        std::optional<std::optional<std::string>> notice;
        bool offlineBar;
        bool noticeBar;
        double noticeY;
        double top;
    };
    const Step steps[] = {
        { "a notice before any report places nothing", std::nullopt, std::optional<std::string>("通知"), false, false,
            0, 0 },
        { "offline with a notice", KSBNetworkStatusNone, std::nullopt, true, true, 40, 80 },
        { "an unknown status changes nothing", KSBNetworkStatusUnknown, std::nullopt, true, true, 40, 80 },
        { "cellular", KSBNetworkStatusCellular, std::nullopt, false, true, 0, 40 },
        { "the notice goes: top follows at once", std::nullopt, std::optional<std::string>(""), false, false, 0, 0 },
        { "offline without a notice", KSBNetworkStatusNone, std::nullopt, true, false, 0, 40 },
        { "a notice comes while offline", std::nullopt, std::optional<std::string>("新通知"), true, true, 40, 80 },
        { "Wi-Fi", KSBNetworkStatusWiFi, std::nullopt, false, true, 0, 40 },
        { "a missing notice", std::nullopt, std::optional<std::string>(), false, false, 0, 0 },
    };
    for (const Step& step : steps) {
        if (step.status)
            bars.setNetworkStatus(*step.status);
        if (step.notice)
            bars.setNotice(*step.notice);
        SCOPED_TRACE(step.what);
        EXPECT_EQ(bars.noNetworkShown(), step.offlineBar);
        EXPECT_EQ(bars.noticeShown(), step.noticeBar);
        // The notice bar may not exist before the first notice. Once it exists it is on the page
        // exactly while shown, at y 40 under the offline bar or at y 0 on its own.
        if (bars.noticeBar()) {
            EXPECT_EQ(bars.noticeBar()->superview().get() == page.get(), step.noticeBar);
            if (step.noticeBar) {
                EXPECT_EQ(bars.noticeBar()->frame().y(), step.noticeY);
            }
        }
        // top is 40 for each shown bar: 80 with both, 40 with one. The content keeps its bottom at
        // 455, so its height is 455 − top.
        EXPECT_EQ(bars.top(), step.top);
        EXPECT_TRUE(sameRect(content->frame(), { 0, step.top, 320, 455 - step.top }));
    }
}

TEST_F(PromptBarsTest, AStartOfflineShowsTheBarAtOnceAndTheNoticeUnderIt)
{
    PromptBars bars(page);
    bars.setNetworkStatus(KSBNetworkStatusNone);
    // The content view arrives after the status, and is placed at once from the state already
    // known.
    bars.setContentView(content);
    EXPECT_TRUE(bars.noNetworkShown());
    EXPECT_EQ(content->frame().y(), 40);
    bars.setNotice("通知");
    EXPECT_EQ(bars.noticeBar()->frame().y(), 40);
    EXPECT_EQ(page->subviews().back(), bars.noticeBar()) << "the bars stand in front of the content";
    EXPECT_EQ(content->frame().y(), 80);
}

} // namespace

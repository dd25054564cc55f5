/*
 * Checks which page RateTheAppGate picks for a video. The choice rests on the video's Share value
 * and the stored CommentUrl and isEvaluation defaults, and the tests also check what isEvaluation
 * holds afterwards. decide only returns the choice. open also pushes the chosen page onto the
 * opener's navigation stack. The user defaults persist between cases, so each case sets both keys
 * before it runs.
 */
#include "kit/base/UserDefaults.h"
#include "kit/ui/NavigationController.h"
#include "src/app/ShareApplicationContrller.h"
#include "src/browse/RateTheAppGate.h"
#include "src/playback/PlayViewController.h"
#include "src/widgets/KSBBaseViewController.h"
#include "tests/support/AppUiTest.h"
#include "tests/support/InstalledShell.h"

#include <optional>

namespace {

using Opened = RateTheAppGate::Opened;

// Share is added only when given, so a missing key can be tested apart from a null value.
std::shared_ptr<KSBVideoInfoModel> videoSharing(std::optional<kit::Value> share)
{
    kit::Dictionary fields { { "Id", "1002" }, { "Name", "长河" } };
    if (share)
        fields.emplace("Share", *share);
    return KSBVideoInfoModel::initWithDict(kit::Value(std::move(fields)));
}

class RateTheAppGateTest : public AppUiTest {
protected:
    void SetUp() override
    {
        AppUiTest::SetUp();
        // The shell is installed after the base setup, which the UI tests here rely on.
        installShell();
    }

    static void set(const char* key, std::optional<const char*> value)
    {
        auto& defaults = kit::UserDefaults::standard();
        // nullopt removes the key, so a case can start with it absent rather than empty.
        value ? defaults.set(key, *value) : defaults.remove(key);
    }
};

TEST_F(RateTheAppGateTest, WhichPageEachShareAddressAndRatingLeadTo)
{
    const std::optional<kit::Value> missing;
    struct Case {
        std::optional<kit::Value> share;
        std::optional<const char*> commentUrl;
        std::optional<const char*> isEvaluation;
        Opened opened;
        std::optional<const char*> evaluationAfter;
    };
    const char* url = "http://127.0.0.1:9/comment";
    // Share "1" or 1, with a non-empty CommentUrl and isEvaluation not "1", leads to the rate page
    // and leaves isEvaluation at "0", writing it when absent. isEvaluation "1", or a missing or
    // empty CommentUrl, leads to the play page. A missing, null, empty or zero Share also gives
    // the play page. "2", 2 and " 1" give nothing.
    const Case cases[] = {
        { missing, url, "0", Opened::PlayPage, "0" },
        { kit::Value(), url, "0", Opened::PlayPage, "0" },
        { kit::Value(""), url, "0", Opened::PlayPage, "0" },
        { kit::Value("0"), url, std::nullopt, Opened::PlayPage, std::nullopt },
        { kit::Value(0), url, "0", Opened::PlayPage, "0" },
        { kit::Value("1"), url, std::nullopt, Opened::RatePage, "0" },
        { kit::Value("1"), url, "0", Opened::RatePage, "0" },
        { kit::Value("1"), url, "1", Opened::PlayPage, "1" },
        { kit::Value(1), url, "0", Opened::RatePage, "0" },
        { kit::Value("1"), std::nullopt, std::nullopt, Opened::PlayPage, std::nullopt },
        { kit::Value("1"), "", std::nullopt, Opened::PlayPage, std::nullopt },
        { kit::Value(1), "", "0", Opened::PlayPage, "0" },
        { kit::Value("2"), url, "0", Opened::Nothing, "0" },
        { kit::Value(2), url, "0", Opened::Nothing, "0" },
        { kit::Value(" 1"), url, "0", Opened::Nothing, "0" },
        { kit::Value("2"), std::nullopt, std::nullopt, Opened::Nothing, std::nullopt },
    };
    for (const auto& c : cases) {
        set("CommentUrl", c.commentUrl);
        set("isEvaluation", c.isEvaluation);
        // Labels each case as share / address / rating so a failure names its row.
        const std::string label = (c.share ? c.share->description() : "missing") + " / "
            + c.commentUrl.value_or("no address") + " / " + c.isEvaluation.value_or("absent");
        EXPECT_EQ(RateTheAppGate::decide(*videoSharing(c.share)), c.opened) << label;
        const kit::Value stored = kit::UserDefaults::standard().value("isEvaluation");
        // An absent expectation means decide must not write the key at all, which the null check
        // makes sure of.
        if (c.evaluationAfter)
            EXPECT_EQ(stored, kit::Value(*c.evaluationAfter)) << label;
        else
            EXPECT_TRUE(stored.isNull()) << label << ": not written";
    }
}

TEST_F(RateTheAppGateTest, TheGatePushesTheRatePageThatReturnsToItsOpenerOrThePlayPageOrNothing)
{
    auto opener = std::make_shared<KSBBaseViewController>();
    auto navigation = kit::NavigationController::make(opener);
    // The opener is the root of a navigation stack, which open needs in order to push a page.
    window->setRootViewController(navigation);
    set("CommentUrl", "http://127.0.0.1:9/comment");

    auto video = videoSharing(kit::Value("1"));
    EXPECT_EQ(RateTheAppGate::open(video, opener), Opened::RatePage);
    auto rate = std::dynamic_pointer_cast<ShareApplicationContrller>(navigation->topViewController());
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->model(), video);
    // The rate page keeps the video and the controller that opened it.
    EXPECT_EQ(rate->classController(), opener);
    // Pops back to the opener so the next open starts from a one-page stack.
    navigation->popToRootViewController(false);

    EXPECT_EQ(RateTheAppGate::open(videoSharing(kit::Value("2")), opener), Opened::Nothing);
    // Nothing pushes no page.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    set("isEvaluation", "1");
    // With the rating already given, the same video goes to the play page instead.
    EXPECT_EQ(RateTheAppGate::open(video, opener), Opened::PlayPage);
    auto play = std::dynamic_pointer_cast<PlayViewController>(navigation->topViewController());
    ASSERT_TRUE(play);
    EXPECT_EQ(play->Model(), video);

    // An opener that is in no navigation controller gets nothing.
    EXPECT_EQ(RateTheAppGate::open(video, std::make_shared<KSBBaseViewController>()), Opened::Nothing)
        << "no navigation";
}

} // namespace

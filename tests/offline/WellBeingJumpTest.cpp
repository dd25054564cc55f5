// The way out of an empty offline or history list: the home sections named "内部福利".

#include "tests/playback/PlayPageTest.h"

#include "kit/base/Json.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Toast.h"
#include "src/browse/MoreAndMoreViewController.h"
#include "src/browse/WellBeingJump.h"
#include "tests/support/Settling.h"

namespace {

using WellBeingJumpTest = PlayPageTest;

// The jump first asks for the home types, then pushes a more list over the opener, so the stack
// grows to two. The list's typeV is the section's Id, here "3", and the list's own first-page
// request comes second.
TEST_F(WellBeingJumpTest, EverySectionNamedSoIsOpenedInReplyOrder)
{
    WellBeingJump::jumpToWellBeing(opener);
    ASSERT_TRUE(waitFor([this] { return navigation->viewControllers().size() == 2; }));
    auto more = std::dynamic_pointer_cast<MoreAndMoreViewController>(navigation->topViewController());
    ASSERT_TRUE(more);
    EXPECT_EQ(more->navigationItem()->title(), "内部福利");
    EXPECT_EQ(more->typeV(), "3");
    ASSERT_TRUE(waitFor([this] { return apiMethods().size() == 2; }));
    EXPECT_EQ(apiMethods(), (std::vector<std::string> { "getHomeType", "getMoreVideo" }))
        << "the more list asks for its first page";
}

TEST_F(WellBeingJumpTest, TheSectionsAreFoundByTheirExactName)
{
    struct Case {
        const char* reply;
        std::vector<std::string> ids;
    };
    // Only elements of an array at Data.data whose Name is exactly the string "内部福利" count, kept
    // in reply order. A trailing space, a numeric Name, no Name at all, a single object in place
    // of the array and a null Data each give no section.
    const Case cases[] = {
        { R"({"Data":{"data":[{"Id":"3","Name":"内部福利"},{"Id":"4","Name":"热播"},{"Id":"9","Name":"内部福利"}]}})",
            { "3", "9" } },
        { R"({"Data":{"data":[{"Id":"3","Name":"内部福利 "},{"Id":"4","Name":7},{"Id":"5"}]}})", {} },
        { R"({"Data":{"data":{"Id":"3","Name":"内部福利"}}})", {} },
        { R"({"Data":null})", {} },
    };
    for (const Case& test : cases) {
        std::vector<std::string> ids;
        for (const kit::Value& section : WellBeingJump::wellBeingSections(*kit::Json::parse(test.reply)))
            ids.push_back(section["Id"].stringValue());
        EXPECT_EQ(ids, test.ids) << test.reply;
    }
}

TEST_F(WellBeingJumpTest, AFailedRequestSaysWhyAndOpensNothing)
{
    // The error text the server sends for getHomeType is what the toast shows.
    fail("getHomeType=error:维护中");
    WellBeingJump::jumpToWellBeing(opener);
    ASSERT_TRUE(waitFor([] { return kit::Toast::shared()->isShowing(); }));
    EXPECT_EQ(kit::Toast::shared()->text(), "维护中");
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(WellBeingJumpTest, AReplyAfterThePageHasGoneOpensNothing)
{
    fail(settling::heldOnce("getHomeType"));
    auto page = std::make_shared<KSBBaseViewController>();
    navigation->pushViewController(page, false);
    // The page is popped and the test's last handle is dropped while the reply is held. When the
    // reply lands, the stack must still hold only the opener.
    WellBeingJump::jumpToWellBeing(page);
    navigation->popViewController(false);
    page.reset();
    // The held request must have reached the server before releaseHeld has a reply to let go.
    ASSERT_TRUE(waitFor([this] { return !apiCalls("getHomeType").empty(); }));
    ASSERT_TRUE(settling::releaseHeld(*server)) << "the late reply has come";
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

} // namespace

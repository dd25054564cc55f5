#include "ServicesTest.h"

#include "kit/base/Settings.h"
#include "kit/services/ShareService.h"

namespace {

using ShareServiceTest = ServicesTest;

void setUpWeChat()
{
    auto& share = kit::ShareService::shared();
    share.setAppKey(kit::Settings::shared().analyticsKey());
    share.setUpPlatform(kit::ShareService::Platform::WeChat, { "id", "secret", "http://127.0.0.1/app" });
}

// The app hands the service every URL it is opened with; no share platform exists to answer, so
// the service takes none, set up or not, and the app goes on with the URL itself.
TEST_F(ShareServiceTest, TakesNoURLTheAppIsOpenedWith)
{
    for (bool setUp : { false, true }) {
        SCOPED_TRACE(setUp ? "set up" : "not set up");
        if (setUp)
            setUpWeChat();
        for (const char* url :
            { "wx0123456789abcdef://oauth?code=1", "tencent100424468://qzapp/mqzone/0", "http://127.0.0.1/app", "" })
            EXPECT_FALSE(kit::ShareService::shared().handleOpenURL(url)) << url;
    }
}

// What one launch set up does not reach the next case's launch.
TEST_F(ShareServiceTest, TheProcessResetForgetsTheSetUp)
{
    setUpWeChat();
    kit::testing::resetProcessState();
    const auto& share = kit::ShareService::shared();
    EXPECT_FALSE(share.hasAppKey());
    EXPECT_FALSE(share.platformSetup(kit::ShareService::Platform::WeChat));
}

} // namespace

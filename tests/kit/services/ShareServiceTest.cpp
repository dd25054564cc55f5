#include "ServicesTest.h"

#include "kit/base/Settings.h"
#include "kit/services/ShareService.h"

namespace {

using ShareServiceTest = ServicesTest;

TEST_F(ShareServiceTest, KeepsItsSetUpAndTakesNoURL)
{
    auto& share = kit::ShareService::shared();
    share.setAppKey(kit::Settings::shared().analyticsKey());
    share.setUpPlatform(kit::ShareService::Platform::WeChat, { "id", "secret", "http://127.0.0.1/app" });

    EXPECT_TRUE(share.hasAppKey());
    EXPECT_EQ(share.platformSetup(kit::ShareService::Platform::WeChat)->linkUrl, "http://127.0.0.1/app");
    EXPECT_FALSE(share.platformSetup(kit::ShareService::Platform::QQ));
    EXPECT_FALSE(share.handleOpenURL("wx0123456789abcdef://oauth?code=1"));
}

} // namespace

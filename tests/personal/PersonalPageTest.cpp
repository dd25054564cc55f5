/*
 * Builds each personal-page case on the API test base: the shell installed, a devserver whose
 * media folder lies under the test home, the download proxy and cloud prefix settings aimed at it,
 * kUid set as the shared manager's uid, and an empty opener shown in a navigation stack.
 */
#include "PersonalPageTest.h"

#include "src/store/KSBsharedManger.h"
#include "tests/support/InstalledShell.h"

void PersonalPageTest::SetUp()
{
    ApiPageTest::SetUp();
    installShell();
    devserver::ServerOptions options = devserver::ServerOptions::defaults();
    options.mediaFolder = home() / "media";
    startServer(options);
    kit::Settings& settings = kit::Settings::shared();
    ASSERT_TRUE(settings.set("downloadProxyBaseUrl", m_server->addresses().base));
    ASSERT_TRUE(settings.set("cloudVideoPrefix", m_server->addresses().cloud));
    KSBsharedManger::startManger().setUid(kUid);
    opener = kit::ViewController::make();
    navigation = showInNavigation(opener);
}

void PersonalPageTest::TearDown()
{
    // The window lets go of the stack before the fixture's handles are dropped and the base tears
    // down.
    window->setRootViewController(nullptr);
    navigation.reset();
    opener.reset();
    ApiPageTest::TearDown();
}

void PersonalPageTest::push(const std::shared_ptr<kit::ViewController>& page)
{
    navigation->pushViewController(page, false);
    loop().advance(0.01);
}

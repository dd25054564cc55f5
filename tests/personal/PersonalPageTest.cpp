#include "PersonalPageTest.h"

#include "devserver/FailureRule.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"
#include "kit/ui/Toast.h"
#include "src/store/KSBsharedManger.h"


void PersonalPageTest::SetUp()
{
    AppUiTest::SetUp();
    kit::Settings::shared().reload();
    kit::Toast::shared()->hide();

    devserver::ServerOptions options = devserver::ServerOptions::defaults();
    options.port = 0;
    options.quiet = true;
    options.mediaFolder = home() / "media";
    server = devserver::DevServer::create(options);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    kit::Settings& settings = kit::Settings::shared();
    ASSERT_TRUE(settings.set("apiBaseUrl", server->addresses().base));
    ASSERT_TRUE(settings.set("webBaseUrl", server->addresses().web));
    ASSERT_TRUE(settings.set("downloadProxyBaseUrl", server->addresses().base));
    ASSERT_TRUE(settings.set("cloudVideoPrefix", server->addresses().cloud));
    KSBsharedManger::startManger().setUid(kUid);

    opener = kit::ViewController::make();
    navigation = kit::NavigationController::make(opener);
    window->setRootViewController(navigation);
    loop().advance(0.01);
}

void PersonalPageTest::TearDown()
{
    window->setRootViewController(nullptr);
    navigation.reset();
    opener.reset();
    kit::Toast::shared()->hide();
    if (server)
        server->stop();
    KSBsharedManger::startManger().setUid({});
    AppUiTest::TearDown();
}

void PersonalPageTest::push(const std::shared_ptr<kit::ViewController>& page)
{
    navigation->pushViewController(page, false);
    loop().advance(0.01);
}

bool PersonalPageTest::waitFor(const std::function<bool()>& condition, double limit)
{
    return kit::RunLoop::main().runUntil(condition, limit);
}

void PersonalPageTest::runFor(double seconds)
{
    kit::RunLoop::main().runUntil([] { return false; }, seconds);
}

std::vector<kit::Value> PersonalPageTest::apiCalls(const std::string& method) const
{
    std::vector<kit::Value> calls;
    const kit::Value log = server->requestLog().since(0);
    if (const kit::Array* entries = log["Entries"].asArray())
        for (const kit::Value& entry : *entries)
            if (entry["Kind"].stringValue() == "api" && entry["Method"].stringValue() == method)
                calls.push_back(entry);
    return calls;
}

void PersonalPageTest::fail(const std::string& rule)
{
    std::string error;
    auto parsed = devserver::FailureRule::parse(rule, &error);
    ASSERT_TRUE(parsed) << error;
    server->failures().add(*parsed);
}

std::string PersonalPageTest::toastText()
{
    auto toast = kit::Toast::shared();
    return toast->isShowing() ? toast->text() : std::string();
}

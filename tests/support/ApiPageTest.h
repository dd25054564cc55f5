#pragma once

#include "devserver/DevServer.h"
#include "devserver/FailureRule.h"
#include "kit/base/FileStore.h"
#include "kit/base/Json.h"
#include "kit/base/Settings.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Toast.h"
#include "tests/support/AppUiTest.h"
#include "tests/support/Settling.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A case of pages that talk to the API: the app's fresh home and UI on the manual clock, and the
// devserver started in-process on free ports with the app's settings pointing at it. The server's
// failure rules and request log are at hand; the catalogue may be a changed copy.
class ApiPageTest : public AppUiTest {
protected:
    void SetUp() override
    {
        AppUiTest::SetUp();
        loop().bindToCurrentThread();
    }

    void TearDown() override
    {
        if (m_server)
            m_server->stop();
        m_server.reset();
        AppUiTest::TearDown();
    }

    // Starts the server with `options` (port, quiet and the app's addresses are set here).
    void startServer(devserver::ServerOptions options = devserver::ServerOptions::defaults())
    {
        options.port = 0;
        options.quiet = true;
        m_server = devserver::DevServer::create(options);
        std::string error;
        ASSERT_TRUE(m_server->start(&error)) << error;
        auto& settings = kit::Settings::shared();
        ASSERT_TRUE(settings.set("apiBaseUrl", m_server->addresses().base));
        ASSERT_TRUE(settings.set("webBaseUrl", m_server->addresses().web));
    }

    // A copy of the catalogue in `original` whose `file` has `key` set to `value`; answers its folder.
    std::filesystem::path catalogueWith(const std::filesystem::path& original, const char* file, const char* key,
        const kit::Value& value)
    {
        auto folder = home() / "catalogue";
        if (!std::filesystem::exists(folder))
            std::filesystem::copy(original, folder, std::filesystem::copy_options::recursive);
        auto contents = kit::Json::parse(kit::FileStore::read(folder / file).bytes);
        EXPECT_TRUE(contents.has_value());
        contents->set(key, value);
        EXPECT_TRUE(kit::FileStore::writeAtomically(folder / file, kit::Json::write(*contents)));
        return folder;
    }

    void failNext(const std::string& rule)
    {
        auto parsed = devserver::FailureRule::parse(rule);
        ASSERT_TRUE(parsed.has_value()) << rule;
        m_server->failures().add(*parsed);
    }

    // The API calls the app made, in the order they arrived.
    kit::Array apiCalls() const
    {
        kit::Array calls;
        const kit::Value log = m_server->requestLog().since(0)["Entries"];
        for (std::size_t i = 0; i < log.count(); ++i) {
            if (log[i]["Kind"].stringValue() == "api")
                calls.push_back(log[i]);
        }
        return calls;
    }

    std::vector<std::string> calledMethods() const
    {
        std::vector<std::string> methods;
        for (const auto& call : apiCalls())
            methods.push_back(call["Method"].stringValue());
        return methods;
    }

    // The parameters of every call of `method`, in order.
    std::vector<kit::Value> callsOf(const std::string& method) const
    {
        std::vector<kit::Value> found;
        for (const auto& call : apiCalls()) {
            if (call["Method"].stringValue() == method)
                found.push_back(call["Params"]);
        }
        return found;
    }

    // The parameters of the last call of `method`; null when there was none.
    kit::Value lastCall(const std::string& method) const
    {
        auto calls = callsOf(method);
        return calls.empty() ? kit::Value() : calls.back();
    }

    // A page in a navigation stack, on screen in the window.
    std::shared_ptr<kit::NavigationController> showInNavigation(std::shared_ptr<kit::ViewController> page)
    {
        auto navigation = kit::NavigationController::make(std::move(page));
        window->setRootViewController(navigation);
        loop().advance(0.01);
        return navigation;
    }

    // A tap in the middle of a view, then time for a single tap to be told apart from a double.
    void tapOn(const kit::View& view)
    {
        const kit::Rect bounds = view.bounds();
        tap(view.convertToWindow({ bounds.midX(), bounds.midY() }));
        loop().advance(0.4);
    }

    static const std::string& toastText() { return kit::Toast::shared()->text(); }
    static bool toastShowing() { return kit::Toast::shared()->isShowing(); }

    std::shared_ptr<devserver::DevServer> m_server;
};

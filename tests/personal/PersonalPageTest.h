#pragma once

#include "devserver/DevServer.h"
#include "kit/base/Value.h"
#include "kit/ui/NavigationController.h"
#include "tests/support/AppUiTest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A case of the personal pages: the devserver in this process on free ports (no media: nothing here
// plays) with the app's settings pointing at it, user 10001, a fresh home, the manual clock, and a
// navigation stack in the key window whose root stands for the personal page.
class PersonalPageTest : public AppUiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pushes the page without animation and lets it load.
    void push(const std::shared_ptr<kit::ViewController>& page);

    // Runs the loop until the condition holds (real time: the server answers on its own threads).
    static bool waitFor(const std::function<bool()>& condition, double limit = 15);
    // Lets the loop run for a while of real time, for what must not happen.
    static void runFor(double seconds);

    // The API calls of one Method the app made since the case began, in order; each has "Params".
    std::vector<kit::Value> apiCalls(const std::string& method) const;
    // Adds a failure rule to the server ("getCollectedVideo=error:稍后再试").
    void fail(const std::string& rule);
    // The text of the toast on screen; empty when none shows.
    static std::string toastText();

    static constexpr const char* kUid = "10001";

    std::shared_ptr<devserver::DevServer> server;
    std::shared_ptr<kit::ViewController> opener;
    std::shared_ptr<kit::NavigationController> navigation;
};

#pragma once

#include "tests/support/ApiPageTest.h"
#include "tests/support/Settling.h"

#include <memory>

// A case of the watch-history and favourites pages: the devserver in this process (no media:
// nothing here plays) with every address of the app's settings pointing at it, user 10001, and a
// navigation stack in the key window whose root stands for the personal page.
class PersonalPageTest : public ApiPageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pushes the page without animation and lets it load.
    void push(const std::shared_ptr<kit::ViewController>& page);

    static constexpr const char* kUid = "10001";

    std::shared_ptr<kit::ViewController> opener;
    std::shared_ptr<kit::NavigationController> navigation;
};

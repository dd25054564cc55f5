#pragma once

#include "kit/ui/Application.h"
#include "kit/ui/LoadingHud.h"
#include "src/browse/SearchViewController.h"
#include "tests/support/ApiPageTest.h"
#include "tests/support/InstalledShell.h"

#include <algorithm>
#include <optional>
#include <string>

// A search page on screen against the devserver, its first hot-term reply in.
class SearchPageTest : public ApiPageTest {
protected:
    void SetUp() override
    {
        ApiPageTest::SetUp();
        installShell();
    }

    std::shared_ptr<SearchViewController> openSearch(std::optional<std::string> preset = std::nullopt)
    {
        auto page = std::make_shared<SearchViewController>();
        page->setSearchString(std::move(preset));
        navigation = showInNavigation(page);
        EXPECT_TRUE(waitFor([&] { return !page->refreshHeader()->isRefreshing(); }));
        return page;
    }

    // Committed text through the window, as the keyboard and the input method deliver it.
    static void type(std::string_view text) { kit::Application::shared().handleText(text); }

    // The page's loading indicators that are not on their way out.
    static int loadingShown(SearchViewController& page)
    {
        auto huds = kit::LoadingHud::indicatorsOn(*page.view());
        return static_cast<int>(
            std::count_if(huds.begin(), huds.end(), [](const auto& hud) { return !hud->isHiding(); }));
    }

    // Every results reply asked for has come in.
    static bool resultsSettled(SearchViewController& page) { return loadingShown(page) == 0; }

    static std::vector<std::string> resultNames(const SearchViewController& page)
    {
        std::vector<std::string> names;
        for (const auto& record : page.dataSearch())
            names.push_back(record["Name"].stringValue());
        return names;
    }

    std::shared_ptr<kit::NavigationController> navigation;
};

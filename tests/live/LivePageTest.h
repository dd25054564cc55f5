#pragma once

#include "LiveMedia.h"
#include "tests/support/ApiPageTest.h"

#include <optional>

// A live page case: the API page case with the live segments as the server's media; the
// catalogue's hot search terms (home.json) may be replaced.
class LivePageTest : public ApiPageTest {
protected:
    // Starts the server; `hotTerms` replaces the catalogue's hot search terms when given.
    void startServer(std::optional<kit::Array> hotTerms = std::nullopt)
    {
        auto options = devserver::ServerOptions::defaults();
        options.mediaFolder = LiveMedia::folder();
        if (hotTerms)
            options.dataFolder = catalogueWith(options.dataFolder, "home.json", "HotSearch", *hotTerms);
        ApiPageTest::startServer(options);
    }
};

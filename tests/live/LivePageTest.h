#pragma once

#include "LiveMedia.h"
#include "tests/support/ApiPageTest.h"

#include <optional>

// A live page case: the API page case with the live segments as the server's media; the
// catalogue may be a changed copy (home.json's hot terms, for one).
class LivePageTest : public ApiPageTest {
protected:
    // Starts the server; `hotTerms` replaces the catalogue's hot search terms when given.
    void startServer(std::optional<kit::Array> hotTerms = std::nullopt)
    {
        if (!hotTerms)
            return startServerWith({});
        startServerWith([&terms = *hotTerms](const std::filesystem::path& folder) {
            editCatalogueFile(folder / "home.json", [&terms](kit::Value& home) { home.set("HotSearch", terms); });
        });
    }

    // Starts the server on a copy of its catalogue that `edit` changed first (the original when
    // there is no edit).
    void startServerWith(const std::function<void(const std::filesystem::path& folder)>& edit)
    {
        auto options = devserver::ServerOptions::defaults();
        options.mediaFolder = LiveMedia::folder();
        if (edit)
            options.dataFolder = catalogueCopy(options.dataFolder, edit);
        ApiPageTest::startServer(options);
    }
};

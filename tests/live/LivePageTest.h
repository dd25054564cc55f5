#pragma once

#include "LiveMedia.h"
#include "tests/support/ServerPageTest.h"

#include <optional>

// A live page case: a server page case whose server has the live segments as its media and whose
// catalogue's hot terms (home.json) may be replaced.
class LivePageTest : public ServerPageTest {
protected:
    // Starts the server; `hotTerms` replaces the catalogue's hot search terms when given.
    void startServer(std::optional<kit::Array> hotTerms = std::nullopt)
    {
        startServerWith([&](devserver::ServerOptions& options) {
            options.mediaFolder = LiveMedia::folder();
            if (hotTerms)
                options.dataFolder = editedCatalogue(options.dataFolder, "home.json",
                    [&](kit::Value& home) { home.set("HotSearch", *hotTerms); });
        });
    }
};

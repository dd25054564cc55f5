#pragma once

#include "kit/base/AppFolders.h"
#include "kit/base/FileStore.h"
#include "kit/base/PropertyList.h"
#include "kit/base/UserDefaults.h"
#include "tests/support/TempHome.h"

#include <string>

// A fresh home folder per test, with user defaults read from it, and small helpers for record files.
class StoreTestHome : public kit::testing::TempHome {
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        kit::UserDefaults::resetForTesting();
    }

    static std::filesystem::path cachesFile(std::string_view name) { return kit::AppFolders::caches() / name; }

    static void writeRecords(const std::filesystem::path& path, const kit::Array& records)
    {
        ASSERT_TRUE(kit::FileStore::writeAtomically(path, kit::PropertyList::writeXml(kit::Value(records))));
    }

    static std::string bytesOf(const std::filesystem::path& path) { return kit::FileStore::read(path).bytes; }

    // A record with an id and a video id (either may be null to leave it out) and any further keys.
    static kit::Value record(kit::Value id, kit::Value movieId, kit::Dictionary more = {})
    {
        kit::Value result(std::move(more));
        if (!id.isNull())
            result.set("Id", std::move(id));
        if (!movieId.isNull())
            result.set("movieId", std::move(movieId));
        return result;
    }
};

#pragma once

#include "kit/base/AppFolders.h"
#include "kit/base/FileStore.h"
#include "kit/base/PropertyList.h"
#include "src/store/RecordStore.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/RecordFiles.h"

#include <string>

// A fresh home folder per test, every process-wide object fresh (user defaults read from the
// folder), and small helpers for record files.
class StoreTestHome : public kit::testing::FreshProcess {
protected:
    static std::filesystem::path cachesFile(std::string_view name) { return kit::AppFolders::caches() / name; }

    // Writes the file as another process would, and has the app's store of it read it again.
    static void writeRecords(const std::filesystem::path& path, const kit::Array& records)
    {
        writeBytes(path, kit::PropertyList::writeXml(kit::Value(records)));
    }
    static void writeBytes(const std::filesystem::path& path, std::string_view bytes)
    {
        RecordStore::at(path).waitIdle();
        ASSERT_TRUE(kit::FileStore::writeAtomically(path, bytes));
        nv::testing::offTheMainThread([&] { RecordStore::at(path).reread(); });
    }

    // The file once every change made so far is written.
    static std::string bytesOf(const std::filesystem::path& path)
    {
        RecordStore::at(path).waitIdle();
        return kit::FileStore::read(path).bytes;
    }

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

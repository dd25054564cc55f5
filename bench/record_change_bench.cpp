// nurrivideo-record-change-bench [RECORDS] [CHANGES]
// What one change to a record store costs, with RECORDS (5,000) download records in memory (20,000
// bytes of poster data each): CHANGES (5,000) changes, each marking one record failed by its id, as
// the download side marks a failing transfer, on the main thread, with the store's writes held so
// the file is not written. Printed: microseconds per change, the median of 5 rounds, and the same
// with a reader's snapshot taken between changes (a page, a write in progress).
#include "arguments.h"
#include "kit/base/AppFolders.h"
#include "kit/base/FileStore.h"
#include "kit/base/PropertyList.h"
#include "kit/base/RunLoop.h"
#include "src/store/FileManage.h"
#include "src/store/RecordStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void writeRecords(const std::filesystem::path& path, int count)
{
    kit::Array records;
    const kit::Data poster(20'000, 0x5a);
    for (int id = 1; id <= count; ++id) {
        kit::Value record { kit::Dictionary {} };
        record.set("Id", id);
        record.set("movieId", std::to_string(id / 10));
        record.set("URLString", "http://127.0.0.1:9/e" + std::to_string(id) + ".mp4");
        record.set("IsDownLoad", true);
        record.set("Picture", kit::Value(poster));
        records.push_back(std::move(record));
    }
    kit::FileStore::writeAtomically(path, kit::PropertyList::writeXml(kit::Value(std::move(records))));
}

// Microseconds per change over `changes` changes; each round marks with a value of its own, so that
// every change changes something.
double microsecondsPerChange(RecordStore& store, int records, int changes, int round, bool snapshots)
{
    std::optional<RecordStore::Snapshot> held;
    const auto start = std::chrono::steady_clock::now();
    for (int change = 0; change < changes; ++change) {
        const std::string id = std::to_string(change % records + 1);
        store.change({ .edit = [id, round](RecordList& list) {
            return FileManage::setKeys(list, id, { { "IsFail", kit::Value("Fail" + std::to_string(round)) } });
        } });
        if (snapshots)
            held = store.records();
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::micro>(spent).count() / changes;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int records = bench::numberArgument(argc, argv, 1, 5000, "RECORDS");
    const int changes = bench::numberArgument(argc, argv, 2, 5000, "CHANGES");
    char pattern[] = "/tmp/nv-record-change-XXXXXX";
    const std::filesystem::path home = ::mkdtemp(pattern);
    ::setenv("NURRIVIDEO_HOME", home.c_str(), 1);
    kit::RunLoop::main().bindToCurrentThread();
    const auto path = kit::AppFolders::caches() / "locationMovie.plist";
    writeRecords(path, records);
    RecordStore& store = RecordStore::at(path);
    store.records();
    store.hold();
    int round = 0;
    for (bool snapshots : { false, true }) {
        std::vector<double> rounds;
        for (int each = 0; each < 5; ++each)
            rounds.push_back(microsecondsPerChange(store, records, changes, ++round, snapshots));
        std::printf("records=%d changes=%d snapshots-between=%s us-per-change=%.1f\n", records, changes,
            snapshots ? "yes" : "no", median(rounds));
    }
    std::filesystem::remove_all(home);
    return 0;
}

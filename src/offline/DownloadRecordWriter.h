#pragma once

#include "kit/base/DispatchQueue.h"
#include "kit/base/Value.h"
#include "src/offline/KSBDownloadKey.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The records as a batch left them in the file, with the keys of their episodes worked out once.
class WrittenRecords {
public:
    explicit WrittenRecords(kit::Array records, bool stored = true)
        : m_records(std::move(records))
        , m_stored(stored)
    {
    }
    const kit::Array& records() const { return m_records; }
    // False when the batch changed records but the file could not take them (a full disk): the
    // records above are then the batch's, not the file's.
    bool stored() const { return m_stored; }
    // The key of the first record, groups and records in order, with the id text.
    std::optional<KSBDownloadKey> keyOf(std::string_view idText) const;

private:
    kit::Array m_records;
    bool m_stored { true };
    mutable std::optional<std::map<std::string, KSBDownloadKey, std::less<>>> m_keys;
};

// Every change the download side makes to "locationMovie.plist", written off the main thread. Changes
// that arrive while one batch is being written, or within one pass of the main run loop, are applied
// together and written once (the file holds every poster, so a thousand records resumed at launch
// must not mean a thousand rewrites). Each batch is one read-change-write under the file's lock, so
// other writers of the file never lose a change; a damaged file is left alone.
class DownloadRecordWriter {
public:
    struct Change {
        // Writer thread, under the file's lock; true when it changed something.
        std::function<bool(kit::Array& records)> edit {};
        // Writer thread, after the batch: the records as they now stand in the file.
        std::function<void(const WrittenRecords& records)> written {};
        // A damaged file is moved aside and the change starts from no records (the intake); otherwise
        // a damaged file is left alone and nothing of the batch is written.
        bool startAfreshWhenDamaged { false };
    };

    static DownloadRecordWriter& shared();

    // Any thread. Changes are applied in the order they are submitted.
    void submit(Change change);
    // Blocks until everything submitted so far is written (tests, benchmarks).
    void waitIdle();
    // Holds the changes submitted from now on until as many releases came, so that they are written
    // together (the launch resume holds while it posts, and releases once its posts are taken in).
    void hold();
    void release();
    // The app is terminating: what is pending is dropped, a batch on its way is waited for, and
    // nothing is written any more until start(). Main thread.
    void stop();
    bool isStopped() const;
    // Writing (again): the launch.
    void start();

    static std::filesystem::path path();

private:
    DownloadRecordWriter();
    void scheduleLocked();
    void writeBatch();

    std::shared_ptr<kit::DispatchQueue> m_queue;
    mutable std::mutex m_mutex;
    std::vector<Change> m_pending;
    bool m_postedFromMain { false }; // a pass of the main loop collects changes
    bool m_inQueue { false };        // a batch waits on the queue
    bool m_stopped { false };
    int m_holds { 0 };
};

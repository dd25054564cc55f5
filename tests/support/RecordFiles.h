#pragma once

#include "kit/base/FileStore.h"
#include "kit/base/PathLock.h"
#include "src/store/RecordStore.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

// A record file as a test sets it up and looks at it: changed as the app's own writers change it
// (through its store, in memory and then on disk, before the call returns), read once every change
// made so far is written, and written byte for byte as another process would (the store takes the
// bytes in at once, as it would at its next write).
namespace nv::testing {

// Runs `work` on a thread of its own and waits for it: a store's calls that wait for the disk are
// never the main thread's, the test's included.
inline void offTheMainThread(const std::function<void()>& work)
{
    std::thread(work).join();
}

inline bool changeRecordFile(const std::filesystem::path& path, RecordFile::WhenDamaged whenDamaged,
    std::function<bool(kit::Array& records)> edit)
{
    bool changed = false;
    offTheMainThread([&] {
        changed = RecordStore::at(path).changeAndWait({ .edit =
                                                            [edit](RecordList& records) {
                                                                kit::Array array = records.toArray();
                                                                if (!edit(array))
                                                                    return false;
                                                                records = RecordList(std::move(array));
                                                                return true;
                                                            },
            .whenDamaged = whenDamaged });
    });
    return changed;
}

inline RecordFile::Contents readRecordFile(const std::filesystem::path& path)
{
    RecordStore::at(path).waitIdle();
    return RecordFile::read(path);
}

inline bool writeRecordFileBytes(const std::filesystem::path& path, std::string_view bytes)
{
    RecordStore& store = RecordStore::at(path);
    store.waitIdle();
    const bool written = kit::FileStore::writeAtomically(path, bytes);
    offTheMainThread([&] { store.reread(); });
    return written;
}

// Holds a file's lock on a thread of its own, as a write of another process would, until opened:
// a store's write waits behind it, and so would anything else that took the lock.
class FileLockGate {
public:
    explicit FileLockGate(std::filesystem::path path)
        : m_thread([this, path = std::move(path)] {
            kit::PathLock lock(path);
            std::unique_lock guard(m_mutex);
            m_held = true;
            m_changed.notify_all();
            m_changed.wait(guard, [this] { return m_open; });
        })
    {
        std::unique_lock guard(m_mutex);
        m_changed.wait(guard, [this] { return m_held; });
    }
    ~FileLockGate() { open(); }

    void open()
    {
        {
            std::lock_guard guard(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held { false };
    bool m_open { false };
    std::thread m_thread;
};

} // namespace nv::testing

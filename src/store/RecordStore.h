#pragma once

#include "kit/base/FileStore.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/ThreadSafety.h"
#include "kit/base/Timer.h"
#include "src/store/RecordFile.h"
#include "src/store/RecordList.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The one owner of a record file in this process: its records in memory, read from the file once,
// and every change to them.
//
// - Reads answer the records as they stand in memory: an immutable snapshot, shared, never copied.
// - A change is applied in memory at once, on the caller's thread, so whoever made it reads it back
//   at once; the file follows off the caller's thread, on one serial queue for every store. Changes
//   made within one pass of the main loop are written together, and while changes keep coming the
//   file is written at most once every kWriteInterval seconds (on the main run loop's clock): a storm
//   of changes (thousands of failing transfers) is a few rewrites, and no change stays unwritten
//   longer than the interval and one write. flush() (the app going to the background) and stop()
//   (its end) write at once.
// - A write streams the records to the file: the text of the file is never held whole in memory.
// - A write is the old read-change-write, done safely: under the file's kit::PathLock (shared with
//   other processes), and when the file is no longer the one last read or written (another process
//   wrote it), it is read again and the changes not yet written are applied to it again, so neither
//   side's change is lost. The bytes go through kit::FileStore's atomic write (temporary file, fsync,
//   rename, fsync of the folder): a process killed between changes leaves the file as its last write
//   made it, losing at most the changes not yet written.
// - A damaged file reads as no records. A change that starts afresh moves it aside before the first
//   write; a change that does not is refused, and the file stays as it is.
// - A write that fails (a full disk, a read-only folder) leaves the file as it was and keeps its
//   changes, in memory and still to write: they are tried again kWriteInterval after the failed
//   write's start (a change meanwhile joins that retry), or sooner by flush(), stop() or a waiting
//   change, until a write lands. The main thread hears
//   of it once per run of failures (kWriteFailedNotification) and once when a write lands again
//   (kWrittenAgainNotification). What is in memory is therefore not always in the file: a caller
//   that lets go of the source of a change (the push spool's files) asks writeAndWait() first.
//
// The records are read on first use, on the thread that asks; the app has them read on the records'
// read queue at launch, before any page asks, so that the main thread finds them read. That queue
// only reads: a write never waits behind the first read of another file. The file is parsed by one
// thread at a time, and no thread holds the store's lock across a read or a write of it: another
// thread that asks during the read (or while it is queued) waits for it; the main thread never
// waits: it takes what is there (no records yet), a change it makes meanwhile is applied when the
// read lands, and kReadNotification tells it that the records came. The end of the run (stop())
// waits for no first read: it abandons it, with what the main thread changed meanwhile.
// - Every change is made on a new list, which shares the records it leaves alone with the list
//   before it: a list handed out is never written into (see RecordList).
class RecordStore {
public:
    // The records as they stood when asked, kept unchanged for as long as the snapshot lives. A loop
    // goes over the snapshot itself (`for (record : store.records())`), which keeps the list for the
    // loop; `*` on a temporary snapshot does not compile, since `for (record : *store.records())`
    // would read a list let go of before the loop begins.
    class Snapshot {
    public:
        explicit Snapshot(std::shared_ptr<const RecordList> list)
            : m_list(std::move(list))
        {
        }

        const RecordList& operator*() const& { return *m_list; }
        const RecordList& operator*() const&& = delete;
        const RecordList* operator->() const { return m_list.get(); }
        RecordList::const_iterator begin() const { return m_list->begin(); }
        RecordList::const_iterator end() const { return m_list->end(); }

    private:
        std::shared_ptr<const RecordList> m_list;
    };
    using WhenDamaged = RecordFile::WhenDamaged;

    struct Change {
        // True when it changed something that is to be written (or, for a missing file, when the
        // file is to be made); false only when it changed nothing. It is given a list of its own to
        // change, and may run again later: on the records as another process wrote them, and, for a
        // change the main thread makes during the first read, only once the read lands.
        std::function<bool(RecordList& records)> edit;
        WhenDamaged whenDamaged { WhenDamaged::WriteNothing };
        // A write that leaves no record removes the file instead.
        bool removeFileWhenEmpty { false };
    };

    // The least time between the starts of two writes of one file while changes keep coming.
    static constexpr double kWriteInterval = 3.0;
    // Posted on the main run loop, with the store as sender, when a read the main thread found under
    // way has landed (onRead).
    static constexpr const char* kReadNotification = "RecordStoreRead";
    // Posted on the main run loop, with the store as sender, when a write of its file fails after
    // the last one landed (or none was tried); the user info's "error" is the errno that says why.
    static constexpr const char* kWriteFailedNotification = "RecordStoreWriteFailed";
    // Posted on the main run loop, with the store as sender, when a write lands after failing.
    static constexpr const char* kWrittenAgainNotification = "RecordStoreWrittenAgain";

    // The store of the file at `path`, made on first use; it lives for the whole run.
    static RecordStore& at(const std::filesystem::path& path);
    // Reads the file on the store's queue, unless the records in memory are already those of the file
    // now at the path, applying the changes not yet written on top: the launch, so that the main
    // thread finds the records read.
    void readInBackground();
    // Runs `then` on the global queue once the records are in memory (at once when they are): read,
    // or forgotten with their file (forgetAndHold). Work that needs them, and that no thread waits
    // for meanwhile. Never once the application has ended
    // (stop()) first.
    void whenRead(std::function<void()> then);

    const std::filesystem::path& path() const { return m_path; }
    Snapshot records();
    // Whether the records are read (see records()): false only on the main thread during the first
    // read, which onRead() then tells of.
    bool isRead();
    // Calls `then` on the main thread whenever a first read that the main thread found under way
    // lands (a page that looked meanwhile looks again), for as long as the observation lives.
    [[nodiscard]] kit::NotificationCenter::Observation onRead(std::function<void()> then);
    // Missing until the file is written; Damaged while a damaged file stays in place.
    RecordFile::Status status();

    // Any thread; never touches the disk. True when the change was applied (a change refused for a
    // damaged file, or one its edit answers false for, changes nothing and writes nothing). On the
    // main thread during the file's first read: true, and the change is applied when the read lands
    // (written only if it changed something).
    bool change(Change change);
    // change(), then waits until the file holds it: false when it was not applied or its write
    // failed. Never on the main thread.
    bool changeAndWait(Change change);
    // Writes every change not yet written now and waits for it: true once the file holds every
    // change made before the call (at once when nothing is left to write). While writes fail it
    // answers false at once, without a write, until the retry that follows the failure has been
    // tried. Never on the main thread.
    bool writeAndWait();

    // Starts the write of what is not written yet now, without waiting for it (any thread; the app
    // going to the background).
    void flush();
    // Holds writes until as many releases came (a run of changes known to come is written once).
    void hold();
    void release();
    // The application ends: what is not written yet is written, and waited for (a change made after
    // this is not applied, nor is a file read for the first time); with nothing changed, nothing is
    // written or waited for. A first read queued or under way is abandoned, not waited for: what the
    // main thread changed during it is dropped, and threads waiting for it go on without records.
    // start() takes changes again.
    void stop();
    void start();
    bool isStopped();
    // The file is about to be removed with its folder: the records are forgotten as if the file were
    // missing, the changes not yet written are dropped, and writes wait until release().
    void forgetAndHold();
    // Reads the file again now, on the caller's thread, and applies the changes not yet written to
    // what it holds (a file a tool or a test wrote directly). Never on the main thread.
    void reread();
    // Every store made so far.
    static std::vector<RecordStore*> all();

    // Blocks until the reads this store queued have landed and everything changed so far is written
    // (tests, benchmarks).
    void waitIdle();
    // How many times this store has written the file so far (tests, benchmarks).
    std::uint64_t writeCount();

private:
    // A change applied in memory and not yet written: shared, so that a write takes a batch of them
    // without copying what their edits hold (the records of a thousand intakes).
    struct Pending {
        std::shared_ptr<const Change> change;
        std::uint64_t sequence;
    };

    // The first read of the file: queued on the records' queue, or under way on some thread.
    enum class FirstRead { None, Queued, Running };

    explicit RecordStore(std::filesystem::path path);
    // The change applied to the records read (loadUnlocked first) and queued for writing: its
    // sequence number; nothing when refused.
    std::optional<std::uint64_t> applyLocked(Change change) KIT_REQUIRES(m_mutex);
    // Reads the file unless its records are read already, with m_mutex (which `lock` holds) let go
    // meanwhile; waits on `lock` for a read under way instead, or, on the main thread, leaves the
    // records unread.
    void loadUnlocked(kit::UniqueLock& lock) KIT_REQUIRES(m_mutex);
    // Reads the file with m_mutex let go meanwhile, and lands what it holds.
    void readFirstUnlocked() KIT_REQUIRES(m_mutex);
    // The read readInBackground() queued: the first, or again when another process wrote the file.
    void readFromQueue() KIT_EXCLUDES(m_mutex);
    // Hands what waits for the records (whenRead) to the global queue.
    void startWhenReadLocked() KIT_REQUIRES(m_mutex);
    // A first read not begun yet never begins.
    void abandonQueuedReadLocked() KIT_REQUIRES(m_mutex);
    void abandonFirstReadLocked() KIT_REQUIRES(m_mutex);
    // The records become `base` (as the file holds them) with the changes not yet written applied;
    // those that change nothing there are dropped.
    void rebaseLocked(std::shared_ptr<const RecordList> base, std::optional<kit::FileStore::Stamp> stamp,
        RecordFile::Status status) KIT_REQUIRES(m_mutex);
    void scheduleLocked() KIT_REQUIRES(m_mutex);
    // Within kWriteInterval of the last write's start: the write waits for the interval's end (a
    // timer on the main run loop). True when it does.
    bool deferLocked() KIT_REQUIRES(m_mutex);
    void scheduleNowLocked() KIT_REQUIRES(m_mutex);
    // Writes the changes not yet written.
    void write() KIT_EXCLUDES(m_mutex);
    // After a write: tells the main thread when the file's writes start failing or land again, and
    // sets the retry of a failed one.
    void noteWriteLocked(bool written, int error) KIT_REQUIRES(m_mutex);
    bool writeToDisk(const RecordList& records, bool moveAside, bool removeWhenEmpty);

    const std::filesystem::path m_path;
    kit::Mutex m_mutex;
    kit::ConditionVariable m_settled;
    bool m_loaded KIT_GUARDED_BY(m_mutex) { false };
    FirstRead m_firstRead KIT_GUARDED_BY(m_mutex) { FirstRead::None };
    bool m_mainLookedEarly KIT_GUARDED_BY(m_mutex) { false }; // the main thread found the first read under way
    std::vector<std::function<void()>> m_whenRead KIT_GUARDED_BY(m_mutex);
    int m_readsQueued KIT_GUARDED_BY(m_mutex) { 0 }; // by readInBackground(), not yet done
    // The records as the file holds them (as read or last written), and its stamp then.
    std::shared_ptr<const RecordList> m_base KIT_GUARDED_BY(m_mutex);
    std::optional<kit::FileStore::Stamp> m_baseStamp KIT_GUARDED_BY(m_mutex);
    RecordFile::Status m_baseStatus KIT_GUARDED_BY(m_mutex) { RecordFile::Status::Missing };
    // m_base with m_pending applied: what readers see. Never changed once made.
    std::shared_ptr<const RecordList> m_current KIT_GUARDED_BY(m_mutex);
    RecordFile::Status m_status KIT_GUARDED_BY(m_mutex) { RecordFile::Status::Missing };
    std::vector<Pending> m_pending KIT_GUARDED_BY(m_mutex);
    // The sequence of the last applied change; every change up to m_settledThrough was written or its
    // write failed, and every one up to m_writtenThrough is in the file.
    std::uint64_t m_accepted KIT_GUARDED_BY(m_mutex) { 0 };
    std::uint64_t m_settledThrough KIT_GUARDED_BY(m_mutex) { 0 };
    std::uint64_t m_writtenThrough KIT_GUARDED_BY(m_mutex) { 0 };
    std::uint64_t m_generation KIT_GUARDED_BY(m_mutex) { 0 }; // goes up when the records are forgotten
    std::uint64_t m_writes KIT_GUARDED_BY(m_mutex) { 0 };
    bool m_postedFromMain KIT_GUARDED_BY(m_mutex) { false };
    bool m_failing KIT_GUARDED_BY(m_mutex) { false }; // the last write tried failed
    // When the last write took its changes (main run loop's clock), and the write waiting for the
    // interval to pass since.
    std::optional<double> m_lastWriteStart KIT_GUARDED_BY(m_mutex);
    std::shared_ptr<kit::Timer> m_delayedWrite KIT_GUARDED_BY(m_mutex);
    bool m_inQueue KIT_GUARDED_BY(m_mutex) { false };
    bool m_stopped KIT_GUARDED_BY(m_mutex) { false };
    int m_holds KIT_GUARDED_BY(m_mutex) { 0 };
};

#include "src/store/RecordStore.h"

#include "kit/base/DispatchQueue.h"
#include "kit/base/MainThread.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/PathLock.h"
#include "kit/base/ProcessState.h"
#include "kit/base/PropertyList.h"
#include "kit/base/RunLoop.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <utility>

namespace {

using Status = RecordFile::Status;

// One queue writes every record file: the writes are few and short. It never reads a file for the
// first time, so a write never waits behind the parse of another file.
kit::DispatchQueue& writeQueue()
{
    // Never destroyed: a write may still be on its way while the process ends.
    static const kit::NeverDestroyed<std::shared_ptr<kit::DispatchQueue>> queue(
        kit::DispatchQueue::makeSerial("nv.store.records"));
    return **queue;
}

// The launch's first reads, one file after another.
kit::DispatchQueue& readQueue()
{
    // Never destroyed, nor joined: a read the end of the run abandoned may still be parsing (or held
    // at the disk) while the process ends.
    static const kit::NeverDestroyed<std::shared_ptr<kit::DispatchQueue>> queue(
        kit::DispatchQueue::makeSerial("nv.store.reads"));
    return **queue;
}

// Every store made so far, by its normal path. The stores live for the whole run: pages, writes and
// reads hold on to theirs while the process ends, so neither the table nor a store is ever destroyed.
struct Registry {
    kit::Mutex mutex;
    std::map<std::string, std::unique_ptr<RecordStore>> stores KIT_GUARDED_BY(mutex);
};

Registry& registry()
{
    static kit::NeverDestroyed<Registry> registry;
    static Registry& tracked = []() -> Registry& {
        // Between test cases every store's writes reach its file before the home folder goes.
        kit::ProcessState::onReset(kit::ProcessState::Stage::FinishWrites, [] {
            for (RecordStore* store : RecordStore::all())
                store->waitIdle();
        });
        return *registry;
    }();
    return tracked;
}

// One change applied to records of the given status, as a read-change-write of the file
// would: false, and the records as they were, when it changed nothing (refused for a damaged file,
// or its edit answered false, which an edit does only when it changed nothing).
bool applyTo(const RecordStore::Change& change, RecordList& records, Status& status)
{
    if (status == Status::Damaged) {
        if (change.whenDamaged == RecordStore::WhenDamaged::WriteNothing)
            return false;
        RecordList fresh; // a damaged file's records start afresh
        if (!change.edit(fresh))
            return false;
        records = std::move(fresh);
    } else if (!change.edit(records)) {
        return false;
    }
    status = change.removeFileWhenEmpty && records.empty() ? Status::Missing : Status::Ok;
    return true;
}

// Applies the pending changes in order to records of the given status; those that change nothing
// are passed over.
template<typename PendingChanges>
void applyAll(const PendingChanges& changes, RecordList& records, Status& status)
{
    for (const auto& pending : changes)
        applyTo(*pending.change, records, status);
}

} // namespace

RecordStore& RecordStore::at(const std::filesystem::path& path)
{
    std::string key = path.lexically_normal().string();
    Registry& made = registry();
    kit::MutexLock lock(made.mutex);
    std::unique_ptr<RecordStore>& store = made.stores[key];
    if (!store)
        store.reset(new RecordStore(path.lexically_normal()));
    return *store;
}

std::vector<RecordStore*> RecordStore::all()
{
    Registry& made = registry();
    kit::MutexLock lock(made.mutex);
    std::vector<RecordStore*> stores;
    for (const auto& [path, store] : made.stores)
        stores.push_back(store.get());
    return stores;
}

RecordStore::RecordStore(std::filesystem::path path)
    : m_path(std::move(path))
    , m_base(std::make_shared<RecordList>())
    , m_current(std::make_shared<RecordList>())
{
}

void RecordStore::readInBackground()
{
    kit::MutexLock lock(m_mutex);
    // Marked at once, so that the main thread, asking before the queue gets to it, does not read
    // the file too.
    if (!m_loaded && m_firstRead == FirstRead::None)
        m_firstRead = FirstRead::Queued;
    ++m_readsQueued;
    readQueue().async([this] {
        readFromQueue();
        kit::MutexLock lock(m_mutex);
        --m_readsQueued;
        m_settled.notify_all();
    });
}

void RecordStore::readFromQueue()
{
    std::optional<kit::FileStore::Stamp> known;
    {
        kit::MutexLock lock(m_mutex);
        if (!m_loaded) {
            // The application ended before the read began: it never begins. Another thread reading
            // meanwhile lands the records itself.
            if (m_stopped)
                abandonQueuedReadLocked();
            else if (m_firstRead != FirstRead::Running)
                readFirstUnlocked();
            return;
        }
        known = m_baseStamp;
    }
    // Read already and written by nobody else since: not parsed again.
    if (kit::FileStore::stampOf(m_path) != known)
        reread();
}

void RecordStore::whenRead(std::function<void()> then)
{
    kit::MutexLock lock(m_mutex);
    if (m_stopped || !then)
        return;
    m_whenRead.push_back(std::move(then));
    if (m_loaded)
        startWhenReadLocked();
}

void RecordStore::startWhenReadLocked()
{
    for (auto& then : std::exchange(m_whenRead, {}))
        kit::DispatchQueue::global().async(std::move(then));
}

void RecordStore::abandonQueuedReadLocked()
{
    if (m_firstRead != FirstRead::Queued)
        return;
    m_firstRead = FirstRead::None;
    m_settled.notify_all();
}

// Another thread waits for a first read queued or under way rather than parsing the file beside it,
// and stops waiting when the application ends (stop() abandons the read). The main thread never
// waits.
void RecordStore::loadUnlocked(kit::UniqueLock& lock)
{
    while (!m_loaded && !m_stopped) {
        if (m_firstRead == FirstRead::None) {
            readFirstUnlocked();
            return;
        }
        // The main thread takes what is there (no records yet), and kReadNotification tells it when
        // they come.
        if (kit::RunLoop::main().isMainThread()) {
            m_mainLookedEarly = true;
            return;
        }
        m_settled.wait(lock);
    }
}

// One thread reads; forgetAndHold() meanwhile makes the records read (as none), and the read then
// lands on nothing. A read that lands once the application has ended is abandoned: nothing of it is
// kept, written or told, since the process may be ending around it.
void RecordStore::readFirstUnlocked()
{
    m_firstRead = FirstRead::Running;
    RecordFile::Contents contents = kit::withLockReleased(m_mutex, [this] { return RecordFile::read(m_path); });
    m_firstRead = FirstRead::None;
    m_settled.notify_all();
    if (m_stopped)
        return;
    if (!m_loaded) {
        rebaseLocked(std::make_shared<RecordList>(std::move(contents.records)), contents.stamp, contents.status);
        scheduleLocked();
    }
    if (std::exchange(m_mainLookedEarly, false))
        kit::RunLoop::main().post([this] { kit::NotificationCenter::defaultCenter().post(kReadNotification, this); });
}

RecordStore::Snapshot RecordStore::records()
{
    kit::UniqueLock lock(m_mutex);
    loadUnlocked(lock);
    return Snapshot(m_current);
}

bool RecordStore::isRead()
{
    kit::UniqueLock lock(m_mutex);
    loadUnlocked(lock);
    return m_loaded;
}

kit::NotificationCenter::Observation RecordStore::onRead(std::function<void()> then)
{
    return kit::NotificationCenter::defaultCenter().addObserver(kReadNotification, this,
        [then = std::move(then)](const kit::Notification&) { then(); });
}

RecordFile::Status RecordStore::status()
{
    kit::UniqueLock lock(m_mutex);
    loadUnlocked(lock);
    return m_status;
}

bool RecordStore::change(Change change)
{
    kit::UniqueLock lock(m_mutex);
    loadUnlocked(lock);
    return applyLocked(std::move(change)).has_value();
}

std::optional<std::uint64_t> RecordStore::applyLocked(Change change)
{
    if (m_stopped || !change.edit)
        return std::nullopt;
    // Taken before the records are read (the main thread, during the read): applied when the read
    // lands, and written then if it changed something.
    if (!m_loaded) {
        m_pending.push_back({ std::make_shared<const Change>(std::move(change)), ++m_accepted });
        return m_accepted;
    }
    // Made on a new list, published when the change took: a list handed out is never written into,
    // however soon its readers let go of it. The records the change leaves alone are shared.
    auto edited = std::make_shared<RecordList>(*m_current);
    Status status = m_status;
    if (!applyTo(change, *edited, status))
        return std::nullopt;
    m_current = std::move(edited);
    m_status = status;
    m_pending.push_back({ std::make_shared<const Change>(std::move(change)), ++m_accepted });
    scheduleLocked();
    return m_accepted;
}

bool RecordStore::changeAndWait(Change change)
{
    KIT_ASSERT_NOT_MAIN_THREAD();
    kit::UniqueLock lock(m_mutex);
    loadUnlocked(lock);
    auto sequence = applyLocked(std::move(change));
    if (!sequence)
        return false;
    scheduleNowLocked();
    m_settled.wait(lock, [&]() KIT_REQUIRES(m_mutex) { return m_settledThrough >= *sequence; });
    return m_writtenThrough >= *sequence;
}

bool RecordStore::writeAndWait()
{
    KIT_ASSERT_NOT_MAIN_THREAD();
    kit::UniqueLock lock(m_mutex);
    loadUnlocked(lock);
    // The application ended before the records were read: what was changed meanwhile is dropped.
    if (!m_loaded)
        return false;
    if (m_pending.empty())
        return true;
    // A failed write's retry is set: the disk is not asked again before it, however often callers ask.
    if (m_failing && m_delayedWrite && m_delayedWrite->isValid())
        return false;
    const std::uint64_t last = m_pending.back().sequence;
    scheduleNowLocked();
    m_settled.wait(lock, [&]() KIT_REQUIRES(m_mutex) { return m_settledThrough >= last; });
    return m_writtenThrough >= last;
}

void RecordStore::scheduleLocked()
{
    if (!m_loaded || m_inQueue || m_holds > 0 || m_pending.empty() || deferLocked())
        return;
    if (!kit::RunLoop::main().isMainThread()) {
        scheduleNowLocked();
        return;
    }
    if (m_postedFromMain)
        return;
    // Whatever else this pass of the main loop changes joins the same write.
    m_postedFromMain = true;
    kit::RunLoop::main().post([this] {
        kit::MutexLock lock(m_mutex);
        m_postedFromMain = false;
        if (!deferLocked())
            scheduleNowLocked();
    });
}

bool RecordStore::deferLocked()
{
    kit::RunLoop& loop = kit::RunLoop::main();
    const double now = loop.now();
    // A clock that went back (a test's manual clock set back to its start) leaves no write behind.
    const double wait = m_lastWriteStart && *m_lastWriteStart <= now ? *m_lastWriteStart + kWriteInterval - now : 0;
    if (wait <= 0)
        return false;
    // A timer that a reset of the run loop dropped is set again.
    if (!m_delayedWrite || !m_delayedWrite->isValid()) {
        m_delayedWrite = loop.postAfter(wait, [this] {
            kit::MutexLock lock(m_mutex);
            scheduleNowLocked();
        });
    }
    return true;
}

void RecordStore::scheduleNowLocked()
{
    if (!m_loaded || m_inQueue || m_holds > 0 || m_pending.empty())
        return;
    m_inQueue = true;
    writeQueue().async([this] { write(); });
}

void RecordStore::write()
{
    kit::UniqueLock lock(m_mutex);
    m_inQueue = false;
    if (m_holds > 0 || m_pending.empty())
        return;
    m_lastWriteStart = kit::RunLoop::main().now();
    const std::vector<Pending> batch = m_pending;
    // The batch is every change not yet written: those taken and left out since, having changed
    // nothing, are settled with it.
    const std::uint64_t through = m_accepted;
    const std::uint64_t lastInBatch = batch.back().sequence;
    const std::uint64_t generation = m_generation;
    std::shared_ptr<const RecordList> toWrite = m_current;
    Status status = m_status;
    Status onDisk = m_baseStatus;
    const auto baseStamp = m_baseStamp;
    lock.unlock();

    kit::PathLock fileLock(m_path);
    // Another process wrote the file since: the changes go onto what it holds now.
    std::shared_ptr<RecordList> reread;
    if (kit::FileStore::stampOf(m_path) != baseStamp) {
        RecordFile::Contents contents = RecordFile::read(m_path);
        reread = std::make_shared<RecordList>(std::move(contents.records));
        onDisk = status = contents.status;
        RecordList merged = *reread;
        applyAll(batch, merged, status);
        toWrite = std::make_shared<const RecordList>(std::move(merged));
    }
    bool removeWhenEmpty = false;
    for (const Pending& pending : batch)
        removeWhenEmpty = removeWhenEmpty || pending.change->removeFileWhenEmpty;
    // A damaged file that no change started afresh from stays as it is; so do those changes.
    const bool refused = status == Status::Damaged;
    const bool written = !refused && writeToDisk(*toWrite, onDisk == Status::Damaged, removeWhenEmpty);
    const int failure = written ? 0 : errno;
    const auto stamp = kit::FileStore::stampOf(m_path);

    lock.lock();
    if (generation != m_generation)
        return; // forgotten meanwhile: the file is going, and so are these changes
    m_settledThrough = std::max(m_settledThrough, through);
    if (written || status == Status::Damaged)
        std::erase_if(m_pending, [lastInBatch](const Pending& pending) { return pending.sequence <= lastInBatch; });
    if (written) {
        ++m_writes;
        m_writtenThrough = std::max(m_writtenThrough, through);
        m_base = toWrite;
        m_baseStamp = stamp;
        m_baseStatus = stamp ? Status::Ok : Status::Missing;
    } else if (reread) {
        m_base = reread;
        m_baseStamp = kit::FileStore::stampOf(m_path);
        m_baseStatus = onDisk;
    }
    // What readers see becomes the file's records with the changes still to write.
    if (reread)
        rebaseLocked(m_base, m_baseStamp, m_baseStatus);
    if (!refused)
        noteWriteLocked(written, failure);
    m_settled.notify_all();
}

void RecordStore::noteWriteLocked(bool written, int error)
{
    // The changes a failed write kept go with the next write: the retry once the interval since this
    // write's start has passed (a change meanwhile joins it), or sooner one that flush(), stop() or a
    // waiting change asks for.
    if (!written)
        scheduleLocked();
    if (written != m_failing)
        return; // still landing, or still failing: told already
    m_failing = !written;
    kit::RunLoop::main().post([this, written, error] {
        if (written) {
            kit::NotificationCenter::defaultCenter().post(kWrittenAgainNotification, this);
            return;
        }
        kit::NotificationCenter::defaultCenter().post(kWriteFailedNotification, this, {},
            kit::Dictionary { { "error", kit::Value(error) } });
    });
}

void RecordStore::rebaseLocked(std::shared_ptr<const RecordList> base, std::optional<kit::FileStore::Stamp> stamp,
    RecordFile::Status status)
{
    m_base = std::move(base);
    m_baseStamp = stamp;
    m_baseStatus = status;
    auto current = std::make_shared<RecordList>(*m_base);
    m_status = m_baseStatus;
    // A change that changes nothing on these records (one taken before the read that finds them as
    // it would make them, one another process made too) has nothing left to write.
    std::erase_if(m_pending,
        [&](const Pending& pending) KIT_REQUIRES(m_mutex) { return !applyTo(*pending.change, *current, m_status); });
    m_current = std::move(current);
    m_loaded = true;
    startWhenReadLocked();
    if (m_pending.empty()) {
        m_settledThrough = m_accepted;
        m_writtenThrough = m_accepted;
        m_settled.notify_all();
    }
}

void RecordStore::reread()
{
    KIT_ASSERT_NOT_MAIN_THREAD();
    kit::PathLock fileLock(m_path);
    RecordFile::Contents contents = RecordFile::read(m_path);
    kit::MutexLock lock(m_mutex);
    rebaseLocked(std::make_shared<RecordList>(std::move(contents.records)), contents.stamp, contents.status);
}

bool RecordStore::writeToDisk(const RecordList& records, bool moveAside, bool removeWhenEmpty)
{
    if (removeWhenEmpty && records.empty())
        return kit::FileStore::removeRecursively(m_path);
    // A damaged file is never silently overwritten: it goes aside first, or nothing is written.
    if (moveAside && !kit::FileStore::moveAside(m_path))
        return false;
    // The XML writer leaves out nulls, so a null from a reply can never make the write fail.
    const std::vector<const kit::Value*> elements = records.elements();
    return kit::FileStore::writeAtomically(m_path,
        [&elements](const kit::FileStore::Writer& write) { return kit::PropertyList::writeXmlArray(elements, write); });
}

void RecordStore::hold()
{
    kit::MutexLock lock(m_mutex);
    ++m_holds;
}

void RecordStore::release()
{
    kit::MutexLock lock(m_mutex);
    if (m_holds > 0 && --m_holds == 0)
        scheduleNowLocked();
}

void RecordStore::stop()
{
    kit::UniqueLock lock(m_mutex);
    m_stopped = true;
    m_holds = 0;
    m_postedFromMain = false;
    m_whenRead.clear();
    if (!m_loaded) {
        abandonFirstReadLocked();
        return;
    }
    // Waits only for what was changed: a run that changed nothing ends at once.
    const std::uint64_t taken = m_accepted;
    scheduleNowLocked();
    m_settled.wait(lock, [&]() KIT_REQUIRES(m_mutex) { return m_settledThrough >= taken; });
}

// The end of the run never waits for a first read, however long the file takes: one queued never
// begins, one under way lands on nothing, and the threads waiting for it go on without records. The
// changes the main thread made meanwhile go with it; none is a change a person made to records
// shown (until the read lands the pages show none), and the launch's own marks are made again by
// the next launch.
void RecordStore::abandonFirstReadLocked()
{
    abandonQueuedReadLocked();
    m_pending.clear();
    m_settledThrough = m_accepted;
    m_settled.notify_all();
}

void RecordStore::start()
{
    kit::MutexLock lock(m_mutex);
    m_stopped = false;
    m_holds = 0;
}

bool RecordStore::isStopped()
{
    kit::MutexLock lock(m_mutex);
    return m_stopped;
}

void RecordStore::forgetAndHold()
{
    kit::MutexLock lock(m_mutex);
    ++m_generation;
    ++m_holds;
    m_pending.clear();
    m_settledThrough = m_accepted;
    m_base = std::make_shared<RecordList>();
    m_baseStamp.reset();
    m_baseStatus = Status::Missing;
    m_current = std::make_shared<RecordList>();
    m_status = Status::Missing;
    m_loaded = true;
    startWhenReadLocked();
    m_settled.notify_all();
}

void RecordStore::flush()
{
    kit::MutexLock lock(m_mutex);
    m_postedFromMain = false;
    scheduleNowLocked();
}

void RecordStore::waitIdle()
{
    {
        // The reads this store queued land first, with the changes the main thread made meanwhile,
        // and another file's read is not waited for.
        kit::UniqueLock lock(m_mutex);
        m_settled.wait(lock,
            [this]() KIT_REQUIRES(m_mutex) { return m_readsQueued == 0 && m_firstRead != FirstRead::Running; });
    }
    flush();
    writeQueue().waitIdle();
}

std::uint64_t RecordStore::writeCount()
{
    kit::MutexLock lock(m_mutex);
    return m_writes;
}

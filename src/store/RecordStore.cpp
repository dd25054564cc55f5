#include "src/store/RecordStore.h"

#include "kit/base/DispatchQueue.h"
#include "kit/base/MainThread.h"
#include "kit/base/PathLock.h"
#include "kit/base/ProcessState.h"
#include "kit/base/PropertyList.h"
#include "kit/base/RunLoop.h"

#include <map>
#include <string>
#include <utility>

namespace {

using Status = RecordFile::Status;

// One queue writes every record file: the writes are few, and a write never waits for another file.
kit::DispatchQueue& writeQueue()
{
    // Never destroyed: a write may still be on its way while the process ends.
    static auto* queue = new std::shared_ptr<kit::DispatchQueue>(kit::DispatchQueue::makeSerial("nv.store.records"));
    return **queue;
}

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, RecordStore*>& registry()
{
    static auto* stores = [] {
        auto* made = new std::map<std::string, RecordStore*>;
        // Between test cases every store's writes reach its file before the home folder goes.
        kit::ProcessState::onReset(kit::ProcessState::Stage::FinishWrites, [] {
            for (RecordStore* store : RecordStore::all())
                store->waitIdle();
        });
        return made;
    }();
    return *stores;
}

// One change applied in place to records of the given status, as a read-change-write of the file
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
    std::lock_guard lock(registryMutex());
    RecordStore*& store = registry()[key];
    // Never destroyed: pages and writes hold on to their store for the whole run.
    if (!store)
        store = new RecordStore(path.lexically_normal());
    return *store;
}

std::vector<RecordStore*> RecordStore::all()
{
    std::lock_guard lock(registryMutex());
    std::vector<RecordStore*> stores;
    for (const auto& [path, store] : registry())
        stores.push_back(store);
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
    writeQueue().async([this] {
        std::optional<kit::FileStore::Stamp> known;
        {
            std::unique_lock lock(m_mutex);
            if (!m_loaded) {
                loadUnlocked(lock);
                return;
            }
            known = m_baseStamp;
        }
        // Read already and written by nobody else since: not parsed again.
        if (kit::FileStore::stampOf(m_path) != known)
            reread();
    });
}

// Nothing changes the records before their first read (a change waits for it), so the read that
// ends first is kept and one that ends after it is dropped.
void RecordStore::loadUnlocked(std::unique_lock<std::mutex>& lock)
{
    if (m_loaded)
        return;
    lock.unlock();
    RecordFile::Contents contents = RecordFile::read(m_path);
    lock.lock();
    if (!m_loaded)
        rebaseLocked(std::make_shared<RecordList>(std::move(contents.records)), contents.stamp, contents.status);
}

RecordStore::Snapshot RecordStore::records()
{
    std::unique_lock lock(m_mutex);
    loadUnlocked(lock);
    return m_current;
}

RecordFile::Status RecordStore::status()
{
    std::unique_lock lock(m_mutex);
    loadUnlocked(lock);
    return m_status;
}

bool RecordStore::change(Change change)
{
    std::unique_lock lock(m_mutex);
    loadUnlocked(lock);
    return applyLocked(std::move(change)).has_value();
}

std::optional<std::uint64_t> RecordStore::applyLocked(Change change)
{
    if (m_stopped || !change.edit)
        return std::nullopt;
    // Held by the store alone (no reader, no write, not the file's records): changed in place, so
    // that a storm of changes does not copy the list once for each. Held elsewhere too: changed in
    // a copy (pointers, not records), published only when the change took.
    if (m_current.use_count() == 1) {
        if (!applyTo(change, *m_current, m_status))
            return std::nullopt;
    } else {
        auto edited = std::make_shared<RecordList>(*m_current);
        if (!applyTo(change, *edited, m_status))
            return std::nullopt;
        m_current = std::move(edited);
    }
    m_pending.push_back({ std::make_shared<const Change>(std::move(change)), ++m_accepted });
    scheduleLocked();
    return m_accepted;
}

bool RecordStore::changeAndWait(Change change)
{
    KIT_ASSERT_NOT_MAIN_THREAD();
    std::unique_lock lock(m_mutex);
    loadUnlocked(lock);
    auto sequence = applyLocked(std::move(change));
    if (!sequence)
        return false;
    scheduleNowLocked();
    m_settled.wait(lock, [&] { return m_settledThrough >= *sequence; });
    return m_writtenThrough >= *sequence;
}

void RecordStore::scheduleLocked()
{
    if (m_inQueue || m_holds > 0 || m_pending.empty() || deferLocked())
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
        std::lock_guard lock(m_mutex);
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
            std::lock_guard lock(m_mutex);
            scheduleNowLocked();
        });
    }
    return true;
}

void RecordStore::scheduleNowLocked()
{
    if (m_inQueue || m_holds > 0 || m_pending.empty())
        return;
    m_inQueue = true;
    writeQueue().async([this] { write(); });
}

void RecordStore::write()
{
    std::unique_lock lock(m_mutex);
    m_inQueue = false;
    if (m_holds > 0 || m_pending.empty())
        return;
    m_lastWriteStart = kit::RunLoop::main().now();
    const std::vector<Pending> batch = m_pending;
    const std::uint64_t through = batch.back().sequence;
    const std::uint64_t generation = m_generation;
    Snapshot toWrite = m_current;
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
    const bool written = status != Status::Damaged && writeToDisk(*toWrite, onDisk == Status::Damaged, removeWhenEmpty);
    const auto stamp = kit::FileStore::stampOf(m_path);

    lock.lock();
    if (generation != m_generation)
        return; // forgotten meanwhile: the file is going, and so are these changes
    m_settledThrough = through;
    if (written || status == Status::Damaged)
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(batch.size()));
    if (written) {
        ++m_writes;
        m_writtenThrough = through;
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
    m_settled.notify_all();
}

void RecordStore::rebaseLocked(Snapshot base, std::optional<kit::FileStore::Stamp> stamp, RecordFile::Status status)
{
    m_base = std::move(base);
    m_baseStamp = stamp;
    m_baseStatus = status;
    RecordList current = *m_base;
    m_status = m_baseStatus;
    applyAll(m_pending, current, m_status);
    m_current = std::make_shared<RecordList>(std::move(current));
    m_loaded = true;
}

void RecordStore::reread()
{
    KIT_ASSERT_NOT_MAIN_THREAD();
    kit::PathLock fileLock(m_path);
    RecordFile::Contents contents = RecordFile::read(m_path);
    std::lock_guard lock(m_mutex);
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
    std::lock_guard lock(m_mutex);
    ++m_holds;
}

void RecordStore::release()
{
    std::lock_guard lock(m_mutex);
    if (m_holds > 0 && --m_holds == 0)
        scheduleNowLocked();
}

void RecordStore::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_holds = 0;
        m_postedFromMain = false;
        scheduleNowLocked();
    }
    writeQueue().waitIdle();
}

void RecordStore::start()
{
    std::lock_guard lock(m_mutex);
    m_stopped = false;
    m_holds = 0;
}

bool RecordStore::isStopped()
{
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

void RecordStore::forgetAndHold()
{
    std::lock_guard lock(m_mutex);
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
    m_settled.notify_all();
}

void RecordStore::flush()
{
    std::lock_guard lock(m_mutex);
    m_postedFromMain = false;
    scheduleNowLocked();
}

void RecordStore::waitIdle()
{
    flush();
    writeQueue().waitIdle();
}

std::uint64_t RecordStore::writeCount()
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

/*
 * Keeps a dictionary of Values loaded from config/defaults.plist. Changes set m_unsaved and queue
 * at most one background write on a serial queue. synchronize snapshots the values under m_mutex
 * and writes the file atomically while holding m_writeMutex, which load takes too. Both take
 * m_writeMutex before m_mutex. relaunch writes what is pending, then reads the file again.
 */
#include "kit/base/UserDefaults.h"

#include "kit/base/DispatchQueue.h"
#include "kit/base/Files.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"
#include "kit/base/PropertyList.h"

namespace kit {

UserDefaults& UserDefaults::standard()
{
    static NeverDestroyed<UserDefaults> defaults;
    static UserDefaults& tracked = ProcessState::track(*defaults, ProcessState::Stage::Stored, &UserDefaults::relaunch);
    return tracked;
}

UserDefaults::UserDefaults()
{
    load();
}

void UserDefaults::resetForTesting()
{
    standard().relaunch();
}

// As a normal quit and the next launch: what was set is written out, then read again.
void UserDefaults::relaunch()
{
    synchronize();
    load();
}

void UserDefaults::load()
{
    // Waiting on m_writeMutex first means a write in progress finishes before the values and the
    // path are replaced.
    std::lock_guard writing(m_writeMutex);
    std::lock_guard guard(m_mutex);
    m_path = AppFolders::config() / "defaults.plist";
    m_values.clear();
    // Any unsaved change is dropped here; relaunch calls synchronize first so that it is written
    // out.
    m_unsaved = false;
    PathLock lock(m_path);
    auto file = FileStore::read(m_path);
    if (file.status == FileStore::Status::Missing)
        return;
    if (file.status == FileStore::Status::Ok) {
        auto plist = PropertyList::read(file.bytes);
        // A file that parses but is not a dictionary is moved aside, as an unreadable one is.
        if (plist && plist->isDictionary()) {
            m_values = std::move(*plist->asDictionary());
            return;
        }
    }
    // Kept for whoever wants to look at it; the next change writes a fresh file.
    FileStore::moveAside(m_path);
}

Value UserDefaults::value(std::string_view key) const
{
    std::lock_guard guard(m_mutex);
    auto it = m_values.find(key);
    // A missing key gives a null Value, which setLocked treats as a removal.
    return it == m_values.end() ? Value() : it->second;
}

std::string UserDefaults::stringValue(std::string_view key) const
{
    return value(key).stringValue();
}

void UserDefaults::set(std::string_view key, Value value)
{
    {
        std::lock_guard guard(m_mutex);
        if (!setLocked(key, std::move(value)))
            return;
        m_unsaved = true;
    }
    scheduleWrite();
}

// A write snapshots the values under the same lock, so it sees all of these or none.
void UserDefaults::setValues(Dictionary values)
{
    {
        std::lock_guard guard(m_mutex);
        bool changed = false;
        for (auto& [key, value] : values)
            changed |= setLocked(key, std::move(value));
        if (!changed)
            return;
        m_unsaved = true;
    }
    scheduleWrite();
}

// Returns whether anything changed. Removing an absent key, or storing an equal value, returns
// false, so neither queues a write.
bool UserDefaults::setLocked(std::string_view key, Value value)
{
    auto it = m_values.find(key);
    if (value.isNull()) {
        if (it == m_values.end())
            return false;
        m_values.erase(it);
    } else if (it != m_values.end()) {
        if (it->second == value)
            return false;
        it->second = std::move(value);
    } else {
        m_values.emplace(std::string(key), std::move(value));
    }
    return true;
}

void UserDefaults::flushInBackground()
{
    scheduleWrite();
}

// One write at a time is queued; changes made before it runs go out with it.
void UserDefaults::scheduleWrite()
{
    {
        std::lock_guard guard(m_mutex);
        // A write already queued snapshots the values when it runs, so it picks up this change
        // too.
        if (m_writeScheduled || !m_unsaved)
            return;
        m_writeScheduled = true;
    }
    // One serial queue is shared by all calls, so queued writes run one at a time.
    static const NeverDestroyed<std::shared_ptr<DispatchQueue>> queue(DispatchQueue::makeSerial("kit.defaults"));
    (*queue)->async([this] {
        {
            std::lock_guard guard(m_mutex);
            // The flag is cleared before writing, so a change made during the write queues another
            // write.
            m_writeScheduled = false;
        }
        synchronize();
    });
}

void UserDefaults::remove(std::string_view key)
{
    set(key, Value());
}

bool UserDefaults::synchronize()
{
    std::lock_guard writing(m_writeMutex);
    Dictionary snapshot;
    std::filesystem::path path;
    {
        std::lock_guard guard(m_mutex);
        if (!m_unsaved)
            return true;
        snapshot = m_values;
        path = m_path;
        // The flag is cleared before writing, so a change made meanwhile sets it again. On failure
        // it is set back so that a later call retries.
        m_unsaved = false;
    }
    PathLock lock(path);
    if (FileStore::writeAtomically(path, PropertyList::writeXml(Value(std::move(snapshot)))))
        return true;
    std::lock_guard guard(m_mutex);
    m_unsaved = true;
    return false;
}

std::filesystem::path UserDefaults::path() const
{
    std::lock_guard guard(m_mutex);
    return m_path;
}

} // namespace kit

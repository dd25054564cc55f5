#pragma once

#include "kit/base/NeverDestroyed.h"
#include "kit/base/Value.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace kit {

// The app's small preferences: values by key, kept in config/defaults.plist (an XML property
// list, written atomically). Safe from any thread, so background work may read it too. A set
// changes the values at once and never waits on the disk: setting what is already there does
// nothing, and the file is written on a serial queue of its own, once for a run of changes.
// `synchronize` writes at once and waits (the application calls it as it terminates);
// `flushInBackground` writes soon without waiting (as it resigns).
class UserDefaults {
public:
    static UserDefaults& standard();

    // Null when absent.
    Value value(std::string_view key) const;
    // The text stored under `key`; empty when absent or not a text.
    std::string stringValue(std::string_view key) const;
    // Setting null removes the key.
    void set(std::string_view key, Value value);
    // Sets several keys as one change (null removes a key): the file never holds some of them
    // without the others.
    void setValues(Dictionary values);
    void remove(std::string_view key);
    // Writes what is not yet on disk and waits for it; true when the file holds every change.
    bool synchronize();
    // Queues a write of what is not yet on disk.
    void flushInBackground();

    std::filesystem::path path() const;
    // Writes what is unsaved, forgets everything in memory and reads the file of the current
    // config folder again: a quit and the next launch (tests move NURRIVIDEO_HOME between cases).
    static void resetForTesting();

private:
    friend class NeverDestroyed<UserDefaults>;
    UserDefaults();
    void relaunch();
    void load();
    void scheduleWrite();
    // Under m_mutex: true when the stored values changed.
    bool setLocked(std::string_view key, Value value);

    mutable std::mutex m_mutex;
    std::filesystem::path m_path;
    Dictionary m_values;
    bool m_unsaved { false };
    bool m_writeScheduled { false };
    std::mutex m_writeMutex; // one write at a time, always of the newest values
};

} // namespace kit

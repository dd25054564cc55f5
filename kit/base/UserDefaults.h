#pragma once

#include "kit/base/Value.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace kit {

// The app's small preferences: values by key, kept in config/defaults.plist (an XML property
// list, written atomically on every change). Safe from any thread, so background work may read
// it too.
class UserDefaults {
public:
    static UserDefaults& standard();

    // Null when absent.
    Value value(std::string_view key) const;
    // The text stored under `key`; empty when absent or not a text.
    std::string stringValue(std::string_view key) const;
    // Setting null removes the key.
    void set(std::string_view key, Value value);
    void remove(std::string_view key);
    // Writes whatever a failed write left unsaved; true when the file holds every change.
    bool synchronize();

    std::filesystem::path path() const;
    // Forgets everything in memory and reads the file of the current config folder again (tests
    // move NURRIVIDEO_HOME between cases).
    static void resetForTesting();

private:
    UserDefaults();
    void load();

    mutable std::mutex m_mutex;
    std::filesystem::path m_path;
    Dictionary m_values;
    bool m_unsaved { false };
    std::mutex m_writeMutex; // one write at a time, always of the newest values
};

} // namespace kit

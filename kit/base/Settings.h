#pragma once

#include "kit/base/NeverDestroyed.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace kit {

// What the app would otherwise compile in but is a key or an address: base URLs, the reply key and
// IV, the package name, service keys. Kept in config/settings.json (mode 0600, written
// atomically); the defaults point at the local devserver, which reads the same file. A missing
// file is written with the defaults; a damaged one is moved aside first. Values are secrets:
// nothing here logs or shows them.
class Settings {
public:
    static Settings& shared();

    std::string apiBaseUrl() const { return get("apiBaseUrl"); }
    std::string webBaseUrl() const { return get("webBaseUrl"); }
    // The reply cipher's key and IV as stored: 12-character Base64 texts of 8 bytes each ...
    std::string replyKey() const { return get("replyKey"); }
    std::string replyIv() const { return get("replyIv"); }
    // ... and the 8 bytes themselves.
    std::string replyKeyBytes() const;
    std::string replyIvBytes() const;
    std::string packageName() const { return get("packageName"); }
    // Exactly 21 UTF-16 units: the play-URL rule compares that many.
    std::string cloudVideoPrefix() const { return get("cloudVideoPrefix"); }
    std::string downloadProxyBaseUrl() const { return get("downloadProxyBaseUrl"); }
    std::string analyticsKey() const { return get("analyticsKey"); }
    std::string adKey() const { return get("adKey"); }

    // Any string setting; empty when neither the file nor the defaults have it.
    std::string get(std::string_view key) const;
    // Stores and writes the file. False when the value does not fit the key (a reply key that is
    // not Base64 of 8 bytes, a cloud-video prefix not 21 units long) or the file cannot be written.
    bool set(std::string_view key, std::string value);

    // Reads the file again from the current config folder (tests move NURRIVIDEO_HOME).
    void reload();
    std::filesystem::path path() const;

private:
    friend class NeverDestroyed<Settings>;
    Settings();
    std::map<std::string, std::string, std::less<>> effectiveValues() const;
    bool write() const;

    mutable std::mutex m_mutex;
    std::filesystem::path m_path;
    std::map<std::string, std::string, std::less<>> m_values; // from the file; defaults fill the gaps
};

} // namespace kit

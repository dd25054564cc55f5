#include "kit/base/Settings.h"

#include "kit/base/Base64.h"
#include "kit/base/Files.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"
#include "kit/base/Text.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace kit {

namespace {

bool isEightBytesOfBase64(const std::string& text)
{
    auto bytes = Base64::decode(text);
    return text.size() == 12 && bytes && bytes->size() == 8;
}

// The play-URL rule compares an address's first characters with the whole prefix: 21 of them as
// "http://127.0.0.1:8801" has, or 22 with a 5-digit port. A closing "/" would keep the host's bare
// addresses from matching.
bool isCloudVideoPrefix(const std::string& text)
{
    const std::size_t length = Text::utf16Length(text);
    return (length == 21 || length == 22) && !text.ends_with('/');
}

bool isNotEmpty(const std::string& text)
{
    return !text.empty();
}

struct Known {
    std::string_view key;
    std::string_view fallback;
    bool (*accepts)(const std::string&);
};

constexpr Known known[] = {
    { "apiBaseUrl", "http://127.0.0.1:8800", isNotEmpty },
    { "webBaseUrl", "http://127.0.0.1:8800/NurriVideo", isNotEmpty },
    { "replyKey", "bnVycml2aWQ=", isEightBytesOfBase64 }, // "nurrivid"
    { "replyIv", "MTIzNDU2Nzg=", isEightBytesOfBase64 },  // "12345678"
    { "packageName", "com.nurrivideo.app", isNotEmpty },
    { "cloudVideoPrefix", "http://127.0.0.1:8801", isCloudVideoPrefix },
    { "downloadProxyBaseUrl", "http://127.0.0.1:8800", isNotEmpty },
    { "analyticsKey", "a9ea4618b26c3c0da82f3d97", isNotEmpty },
    { "adKey", "c5c8f65a97d2ab8fc271c01f794b33a7", isNotEmpty },
    { "qqAppId", "1100482613", isNotEmpty },
    { "qqAppKey", "Nv7kQ2mX9pL4sT8w", isNotEmpty },
    { "weChatAppId", "wx5e1a9c03b7d2f468", isNotEmpty },
    { "weChatAppSecret", "3f9b2c7e61d04a85b2e9c4f07a1d6e38", isNotEmpty },
    // The share link used until a registration reply has stored one.
    { "shareLinkUrl", "http://127.0.0.1:8800/NurriVideo/app.jsp", isNotEmpty },
};

const Known* find(std::string_view key)
{
    for (const auto& entry : known)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

bool acceptable(std::string_view key, const std::string& value)
{
    if (!Text::isValidUtf8(key) || !Text::isValidUtf8(value))
        return false;
    const Known* entry = find(key);
    return entry ? entry->accepts(value) : true;
}

// Nothing when the text is not a JSON object; members that are not strings, or do not fit their
// key, count as missing.
std::optional<std::map<std::string, std::string, std::less<>>> parse(const std::string& bytes)
{
    auto json = nlohmann::json::parse(bytes, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    std::map<std::string, std::string, std::less<>> values;
    for (const auto& [key, value] : json.items())
        if (value.is_string() && acceptable(key, value.get<std::string>()))
            values[key] = value.get<std::string>();
    return values;
}

std::string fileText(const std::map<std::string, std::string, std::less<>>& values)
{
    return nlohmann::json(values).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace

Settings& Settings::shared()
{
    static NeverDestroyed<Settings> settings;
    static Settings& tracked = ProcessState::track(*settings, ProcessState::Stage::Stored, &Settings::reload);
    return tracked;
}

Settings::Settings()
{
    reload();
}

std::string Settings::replyKeyBytes() const
{
    return Base64::decode(replyKey()).value_or(std::string());
}

std::string Settings::replyIvBytes() const
{
    return Base64::decode(replyIv()).value_or(std::string());
}

std::string Settings::get(std::string_view key) const
{
    {
        std::lock_guard guard(m_mutex);
        if (auto it = m_values.find(key); it != m_values.end())
            return it->second;
    }
    const Known* entry = find(key);
    return entry ? std::string(entry->fallback) : std::string();
}

bool Settings::set(std::string_view key, std::string value)
{
    if (!acceptable(key, value))
        return false;
    std::lock_guard guard(m_mutex);
    m_values[std::string(key)] = std::move(value);
    return write();
}

void Settings::reload()
{
    std::lock_guard guard(m_mutex);
    m_path = AppFolders::config() / "settings.json";
    PathLock lock(m_path);
    m_values.clear();
    auto file = FileStore::read(m_path);
    if (file.status == FileStore::Status::Ok) {
        if (auto values = parse(file.bytes)) {
            m_values = std::move(*values);
            ::chmod(m_path.c_str(), 0600); // in case someone loosened it by hand
            return;
        }
    }
    if (file.status != FileStore::Status::Missing)
        FileStore::moveAside(m_path);
    // The defaults, to show what can be changed, written without waiting for a sync: the first read
    // is the launch's, on the main thread, and a power cut that loses them loses nothing the next
    // read does not make again.
    FileStore::writeAtomically(m_path, fileText(effectiveValues()), FileStore::Durability::Cached);
}

std::filesystem::path Settings::path() const
{
    std::lock_guard guard(m_mutex);
    return m_path;
}

std::map<std::string, std::string, std::less<>> Settings::effectiveValues() const
{
    auto values = m_values;
    for (const auto& entry : known)
        values.try_emplace(std::string(entry.key), entry.fallback);
    return values;
}

// Callers hold m_mutex. The file gets every known key, so it shows what can be changed.
bool Settings::write() const
{
    PathLock lock(m_path);
    return FileStore::writeAtomically(m_path, fileText(effectiveValues()));
}

} // namespace kit

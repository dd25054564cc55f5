/*
 * Keeps per-run state in three maps behind one mutex, which every method holds for its whole body,
 * so a reader never sees half an update. A device keeps the id it was first given. Each user's
 * favourites list holds a video once, newest first. Setting overrides are layered over the
 * catalogue's registration settings only when they are read, so clearing them brings back the
 * catalogue values.
 */
#include "devserver/StateStore.h"

#include <algorithm>

namespace devserver {

std::string StateStore::registerDevice(std::string_view device)
{
    std::lock_guard guard(m_mutex);
    auto it = m_uidByDevice.find(device);
    if (it != m_uidByDevice.end())
        return it->second;
    // The id comes from the count of known devices: the third new device gets 10001 + 2, "10003".
    // No entry is ever removed, so ids stay distinct.
    auto uid = std::to_string(10001 + m_uidByDevice.size());
    m_uidByDevice.emplace(std::string(device), uid);
    return uid;
}

void StateStore::addFavourite(std::string_view uid, Favourite favourite)
{
    std::lock_guard guard(m_mutex);
    auto& list = m_favourites[std::string(uid)];
    // Dropping any earlier entry for the same video first means adding it again moves it to the
    // front instead of duplicating it.
    std::erase_if(list, [&](const Favourite& f) { return f.videoId == favourite.videoId; });
    list.insert(list.begin(), std::move(favourite));
}

void StateStore::removeFavourite(std::string_view uid, std::string_view videoId)
{
    std::lock_guard guard(m_mutex);
    // The std::less<> comparator lets find take the string_view without building a string; an
    // unknown uid changes nothing.
    auto it = m_favourites.find(uid);
    if (it != m_favourites.end())
        std::erase_if(it->second, [&](const Favourite& f) { return f.videoId == videoId; });
}

bool StateStore::isFavourite(std::string_view uid, std::string_view videoId) const
{
    std::lock_guard guard(m_mutex);
    auto it = m_favourites.find(uid);
    return it != m_favourites.end()
        && std::any_of(it->second.begin(), it->second.end(), [&](const Favourite& f) { return f.videoId == videoId; });
}

std::vector<StateStore::Favourite> StateStore::favourites(std::string_view uid) const
{
    std::lock_guard guard(m_mutex);
    auto it = m_favourites.find(uid);
    // A copy is returned, so the caller can use it after the lock is released; an unknown uid
    // gives an empty list.
    return it == m_favourites.end() ? std::vector<Favourite> {} : it->second;
}

void StateStore::overrideSetting(std::string key, std::optional<std::string> value)
{
    std::lock_guard guard(m_mutex);
    m_overrides[std::move(key)] = std::move(value);
}

void StateStore::clearOverrides()
{
    std::lock_guard guard(m_mutex);
    m_overrides.clear();
}

kit::Value StateStore::registrationSettings(const kit::Value& catalogueSettings) const
{
    std::lock_guard guard(m_mutex);
    kit::Value settings = catalogueSettings;
    for (const auto& [key, value] : m_overrides) {
        // A value adds or replaces the key in the copy; an empty optional removes it from the
        // copy, and the catalogue's settings stay as they were.
        if (value)
            settings.set(key, *value);
        else
            settings.remove(key);
    }
    return settings;
}

kit::Value StateStore::describe() const
{
    std::lock_guard guard(m_mutex);
    kit::Value state;
    kit::Value users = kit::Dictionary {};
    for (const auto& [device, uid] : m_uidByDevice)
        users.set(device, uid);
    state.set("devices", users);
    kit::Value favourites = kit::Dictionary {};
    for (const auto& [uid, list] : m_favourites) {
        kit::Value entries = kit::Array {};
        for (const auto& f : list) {
            kit::Value entry;
            entry.set("VideoId", f.videoId);
            entry.set("ThirdType", f.thirdType);
            entries.append(entry);
        }
        favourites.set(uid, entries);
    }
    state.set("favourites", favourites);
    kit::Value overrides = kit::Dictionary {};
    // An override that removes its key shows as null.
    for (const auto& [key, value] : m_overrides)
        overrides.set(key, value ? kit::Value(*value) : kit::Value());
    state.set("registration", overrides);
    return state;
}

} // namespace devserver

#pragma once

#include "kit/base/Value.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// What the server remembers while it runs: the user id given to each device, each user's
// favourites (newest first) and the changes a test or demo made to the registration settings.
// Safe from any request thread.
class StateStore {
public:
    struct Favourite {
        std::string videoId;
        std::string thirdType;
    };

    // The same device always gets the same id; ids are texts counting up from 10001.
    std::string registerDevice(std::string_view device);

    void addFavourite(std::string_view uid, Favourite favourite);
    void removeFavourite(std::string_view uid, std::string_view videoId);
    bool isFavourite(std::string_view uid, std::string_view videoId) const;
    std::vector<Favourite> favourites(std::string_view uid) const;

    // Replaces one registration setting ("IOSDownLoad", "NoticeContent", ...); nothing removes the
    // key from the reply.
    void overrideSetting(std::string key, std::optional<std::string> value);
    void clearOverrides();
    // The catalogue's settings with the overrides applied.
    kit::Value registrationSettings(const kit::Value& catalogueSettings) const;

    kit::Value describe() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string, std::less<>> m_uidByDevice;
    std::map<std::string, std::vector<Favourite>, std::less<>> m_favourites;
    std::map<std::string, std::optional<std::string>, std::less<>> m_overrides;
};

} // namespace devserver

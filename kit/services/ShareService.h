#pragma once

#include "kit/base/NeverDestroyed.h"

#include <map>
#include <optional>
#include <string>

namespace kit {

// The social-share service, set up at launch with the app's key and each share platform's id,
// secret and link. No share platform exists on this system: nothing is sent, and no URL handed
// to the app ever comes back from one. Keys and secrets are never logged or shown. Main thread
// only.
class ShareService {
public:
    static ShareService& shared();

    enum class Platform { QQ, WeChat };
    struct PlatformSetup {
        std::string appId;
        std::string appSecret;
        std::string linkUrl;
    };

    void setAppKey(std::string appKey) { m_appKey = std::move(appKey); }
    bool hasAppKey() const { return !m_appKey.empty(); }
    void setUpPlatform(Platform platform, PlatformSetup setup) { m_platforms[platform] = std::move(setup); }
    std::optional<PlatformSetup> platformSetup(Platform platform) const;

    // Whether the URL was a share platform's answer, which the service then took: never here.
    bool handleOpenURL(const std::string& url) const;

    // Back to not set up (tests, between cases).
    void reset() { *this = ShareService(); }

private:
    friend class NeverDestroyed<ShareService>;
    ShareService() = default;

    std::string m_appKey;
    std::map<Platform, PlatformSetup> m_platforms;
};

} // namespace kit

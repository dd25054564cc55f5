/*
 * Keeps the share setup in one main-thread instance that is never destroyed and is registered with
 * ProcessState at the Objects stage along with reset. A lookup returns a copy of a platform's
 * setup or nothing, and handleOpenURL returns false for every URL.
 */
#include "kit/services/ShareService.h"

#include "kit/base/MainThread.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"

namespace kit {

ShareService& ShareService::shared()
{
    KIT_ASSERT_MAIN_THREAD();
    static NeverDestroyed<ShareService> service;
    // A function-local static, so the registration happens on the first call only.
    static ShareService& tracked = ProcessState::track(*service, ProcessState::Stage::Objects, &ShareService::reset);
    return tracked;
}

std::optional<ShareService::PlatformSetup> ShareService::platformSetup(Platform platform) const
{
    if (auto it = m_platforms.find(platform); it != m_platforms.end())
        return it->second;
    return std::nullopt;
}

bool ShareService::handleOpenURL(const std::string&) const
{
    return false;
}

} // namespace kit

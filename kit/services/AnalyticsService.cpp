/*
 * start only records its arguments. shared returns the single instance and registers it with
 * ProcessState for reset.
 */
#include "kit/services/AnalyticsService.h"

#include "kit/base/MainThread.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"

namespace kit {

AnalyticsService& AnalyticsService::shared()
{
    KIT_ASSERT_MAIN_THREAD();
    static NeverDestroyed<AnalyticsService> service;
    // A static initializer runs once, so the reset is registered only once however often shared is
    // called.
    static AnalyticsService& tracked = ProcessState::track(*service, ProcessState::Stage::Objects,
        &AnalyticsService::reset);
    return tracked;
}

void AnalyticsService::start(std::string appKey, ReportPolicy policy, std::string channelId)
{
    // A second start overwrites everything the first one set.
    m_started = true;
    m_appKey = std::move(appKey);
    m_policy = policy;
    m_channelId = std::move(channelId);
}

} // namespace kit

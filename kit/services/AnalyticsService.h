#pragma once

#include "kit/base/NeverDestroyed.h"

#include <string>

namespace kit {

// The usage-statistics service, set up at launch with the app's key. This system collects and
// sends nothing; it keeps only what it was started with. The key is a secret: never logged or
// shown. Main thread only.
class AnalyticsService {
public:
    static AnalyticsService& shared();

    enum class ReportPolicy { Realtime, Batch };

    void start(std::string appKey, ReportPolicy policy, std::string channelId);
    bool isStarted() const { return m_started; }
    bool hasAppKey() const { return !m_appKey.empty(); }
    ReportPolicy reportPolicy() const { return m_policy; }
    const std::string& channelId() const { return m_channelId; }

    // Back to not started (tests, between cases).
    void reset() { *this = AnalyticsService(); }

private:
    friend class NeverDestroyed<AnalyticsService>;
    AnalyticsService() = default;

    bool m_started { false };
    std::string m_appKey;
    ReportPolicy m_policy { ReportPolicy::Batch };
    std::string m_channelId;
};

} // namespace kit

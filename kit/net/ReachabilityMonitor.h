#pragma once

#include "kit/net/NetworkStatus.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class Timer;

// Follows how the network is reached and reports each change on the main thread.
//
// The status comes, in this order, from an override set at run time (tests, demos, the
// automation driver), from the environment variable NURRIVIDEO_NETWORK ("none", "wifi" or
// "cellular"), or from the routing tables (RouteTable). It never resolves a host name, so asking
// for it never blocks.
class ReachabilityMonitor : public std::enable_shared_from_this<ReachabilityMonitor> {
public:
    // The host names what the caller cares about; the answer is the device's way out either way.
    static std::shared_ptr<ReachabilityMonitor> create(std::string hostName = {});
    ~ReachabilityMonitor();

    // The status right now, from any thread.
    static NetworkStatus currentStatus();
    // Sets or clears (nothing) the run-time override, from any thread. Started monitors report
    // the change on the main thread.
    static void setOverride(std::optional<NetworkStatus> status);
    // The override in force, set at run time or through the environment.
    static std::optional<NetworkStatus> overriddenStatus();

    const std::string& hostName() const { return m_hostName; }

    // Main thread. The first report follows on the main loop; later ones come with each change.
    void start();
    void stop();
    bool isStarted() const { return m_started; }
    // What was reported last (nothing before the first report).
    std::optional<NetworkStatus> reportedStatus() const { return m_reported; }

    std::function<void(NetworkStatus)> onChange;

private:
    explicit ReachabilityMonitor(std::string hostName);
    void check();
    static void checkStartedMonitors();

    std::string m_hostName;
    bool m_started { false };
    std::optional<NetworkStatus> m_reported;
    std::shared_ptr<Timer> m_pollTimer;
};

} // namespace kit

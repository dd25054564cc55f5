/*
 * Keeps one process-wide record of the run-time override and of the started monitors. Each started
 * monitor compares the current status with what it last reported, once on the main loop after
 * start() and then every two seconds by timer. Changing the override posts a check of every
 * started monitor, so the change is reported without waiting for the next poll. Monitors are held
 * weakly in the record, so a monitor freed without stop() only leaves an expired entry, which the
 * next start() or stop() prunes.
 */
#include "kit/net/ReachabilityMonitor.h"

#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Timer.h"
#include "kit/net/RouteTable.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace kit {

namespace {

// Routes change rarely; a look every two seconds notices a change soon enough.
constexpr double pollInterval = 2.0;

struct Shared {
    std::mutex mutex;
    std::optional<NetworkStatus> override;
    std::vector<std::weak_ptr<ReachabilityMonitor>> started;

    // The system's status again (tests, between cases).
    void reset()
    {
        std::lock_guard lock(mutex);
        override.reset();
    }
};

// Monitors, their timers and the threads that ask for the status may reach it while the process ends.
Shared& shared()
{
    static NeverDestroyed<Shared> state;
    // Registered so that a reset of the process state clears the override; the started list is
    // left as it is.
    static Shared& tracked = ProcessState::track(*state, ProcessState::Stage::Objects, &Shared::reset);
    return tracked;
}

} // namespace

std::shared_ptr<ReachabilityMonitor> ReachabilityMonitor::create(std::string hostName)
{
    return std::shared_ptr<ReachabilityMonitor>(new ReachabilityMonitor(std::move(hostName)));
}

ReachabilityMonitor::ReachabilityMonitor(std::string hostName)
    : m_hostName(std::move(hostName))
{
}

ReachabilityMonitor::~ReachabilityMonitor()
{
    if (m_pollTimer)
        m_pollTimer->invalidate();
}

NetworkStatus ReachabilityMonitor::currentStatus()
{
    if (auto status = overriddenStatus())
        return *status;
    return RouteTable::systemStatus();
}

void ReachabilityMonitor::setOverride(std::optional<NetworkStatus> status)
{
    {
        std::lock_guard lock(shared().mutex);
        shared().override = status;
    }
    RunLoop::main().post(checkStartedMonitors);
}

std::optional<NetworkStatus> ReachabilityMonitor::overriddenStatus()
{
    {
        std::lock_guard lock(shared().mutex);
        if (shared().override)
            return shared().override;
    }
    const char* fromEnvironment = std::getenv("NURRIVIDEO_NETWORK");
    // Environment text that names no status counts as no override, so the routing tables decide.
    return fromEnvironment ? networkStatusFromName(fromEnvironment) : std::nullopt;
}

void ReachabilityMonitor::start()
{
    if (m_started)
        return;
    m_started = true;
    // The posted task and the timer hold only a weak pointer, so neither keeps the monitor alive.
    std::weak_ptr<ReachabilityMonitor> weakSelf = weak_from_this();
    {
        std::lock_guard lock(shared().mutex);
        std::erase_if(shared().started, [](auto& monitor) { return monitor.expired(); });
        shared().started.push_back(weakSelf);
    }
    RunLoop::main().post([weakSelf] {
        if (auto self = weakSelf.lock())
            self->check();
    });
    m_pollTimer = Timer::schedule(pollInterval, true, [weakSelf](Timer&) {
        if (auto self = weakSelf.lock())
            self->check();
    });
}

void ReachabilityMonitor::stop()
{
    if (!m_started)
        return;
    m_started = false;
    // Forgetting the last report makes the first check after a later start() report even an
    // unchanged status.
    m_reported.reset();
    if (m_pollTimer)
        m_pollTimer->invalidate();
    m_pollTimer.reset();
    std::lock_guard lock(shared().mutex);
    std::erase_if(shared().started, [this](auto& monitor) {
        auto live = monitor.lock();
        return !live || live.get() == this;
    });
}

void ReachabilityMonitor::check()
{
    if (!m_started)
        return;
    auto status = currentStatus();
    if (m_reported == status)
        return;
    m_reported = status;
    if (onChange)
        onChange(status);
}

void ReachabilityMonitor::checkStartedMonitors()
{
    std::vector<std::shared_ptr<ReachabilityMonitor>> monitors;
    {
        std::lock_guard lock(shared().mutex);
        // Strong copies are taken under the lock and checked after it is released, because
        // onChange may call start() or stop(), which take the same non-recursive mutex.
        for (auto& weakMonitor : shared().started) {
            if (auto monitor = weakMonitor.lock())
                monitors.push_back(std::move(monitor));
        }
    }
    for (auto& monitor : monitors)
        monitor->check();
}

} // namespace kit

/*
 * Keeps scheduled reminders as entries, each with its own id and one-shot timer. Schedule appends
 * and arms an entry, and its timer calls fire by id through the shared instance, so an entry
 * already cleared is simply not found. Fire re-arms a daily entry or erases a one-off, then shows
 * it and runs onFire.
 */
#include "kit/services/LocalNotificationScheduler.h"

#include "kit/base/MainThread.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Timer.h"
#include "kit/services/NotificationBannerView.h"
#include "kit/ui/Application.h"

#include <algorithm>
#include <cmath>

namespace kit {

LocalNotificationScheduler& LocalNotificationScheduler::shared()
{
    KIT_ASSERT_MAIN_THREAD();
    static NeverDestroyed<LocalNotificationScheduler> scheduler;
    static LocalNotificationScheduler& tracked = ProcessState::track(*scheduler, ProcessState::Stage::Objects,
        &LocalNotificationScheduler::reset);
    return tracked;
}

void LocalNotificationScheduler::schedule(LocalNotification notification)
{
    // A non-finite date becomes now, so it fires on the next turn of the loop.
    if (!std::isfinite(notification.fireDate))
        notification.fireDate = RunLoop::main().now();
    m_entries.push_back({ m_nextId++, std::move(notification), nullptr });
    arm(m_entries.back());
}

void LocalNotificationScheduler::cancelAll()
{
    for (auto& entry : m_entries)
        entry.timer->invalidate();
    m_entries.clear();
}

std::vector<LocalNotification> LocalNotificationScheduler::scheduledNotifications() const
{
    std::vector<LocalNotification> notifications;
    for (const auto& entry : m_entries)
        notifications.push_back(entry.notification);
    return notifications;
}

void LocalNotificationScheduler::reset()
{
    cancelAll();
    onFire = {};
}

void LocalNotificationScheduler::arm(Entry& entry)
{
    // Past dates clamp to a zero delay.
    double delay = std::max(0.0, entry.notification.fireDate - RunLoop::main().now());
    entry.timer = Timer::schedule(delay, false,
        [id = entry.id](Timer&) { LocalNotificationScheduler::shared().fire(id); });
}

void LocalNotificationScheduler::fire(std::uint64_t id)
{
    // No match means cancelAll or reset ran after this timer was armed.
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& entry) { return entry.id == id; });
    if (it == m_entries.end())
        return;
    // A copy, taken before erase invalidates the iterator.
    LocalNotification fired = it->notification;
    if (fired.repeat == LocalNotification::Repeat::Daily) {
        // Days the loop slept through are skipped; the time of day stays.
        double now = RunLoop::main().now();
        double next = fired.fireDate + kDay;
        if (next <= now)
            next = now + kDay - std::fmod(now - fired.fireDate, kDay);
        it->notification.fireDate = next;
        arm(*it);
    } else {
        m_entries.erase(it);
    }
    present(fired);
    if (onFire)
        onFire(fired);
}

void LocalNotificationScheduler::present(const LocalNotification& notification)
{
    auto& application = Application::shared();
    if (notification.applicationIconBadgeNumber > 0)
        application.setIconBadgeNumber(notification.applicationIconBadgeNumber);
    // The badge is set even when the app is not active; only the banner needs it active.
    if (application.state() != Application::State::Active)
        return;
    if (auto window = application.keyWindow())
        NotificationBannerView::show(*window, notification.alertBody);
}

} // namespace kit

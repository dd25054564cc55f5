#pragma once

#include "kit/base/NeverDestroyed.h"
#include "kit/services/LocalNotification.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kit {

class Timer;

// Keeps the app's scheduled reminders and fires each on the main run loop's clock. A daily
// reminder comes back every kDay seconds after its first date until cancelled; when the loop was
// busy past several dates it fires once and keeps its time of day. While the app is active a
// firing reminder shows its text as a banner on the key window; in the background nothing shows.
// Main thread only.
class LocalNotificationScheduler {
public:
    static LocalNotificationScheduler& shared();

    void schedule(LocalNotification notification);
    void cancelAll();
    // What is waiting, each with its next fire date, in the order scheduled.
    std::vector<LocalNotification> scheduledNotifications() const;

    // Runs for each firing, after the banner shows.
    std::function<void(const LocalNotification&)> onFire;

    static constexpr double kDay = 24 * 60 * 60;

    // Cancels everything and drops onFire (tests, between cases).
    void reset();

private:
    struct Entry {
        std::uint64_t id { 0 };
        LocalNotification notification;
        std::shared_ptr<Timer> timer;
    };

    friend class NeverDestroyed<LocalNotificationScheduler>;
    LocalNotificationScheduler() = default;
    void arm(Entry& entry);
    void fire(std::uint64_t id);
    static void present(const LocalNotification& notification);

    std::vector<Entry> m_entries;
    std::uint64_t m_nextId { 1 };
};

} // namespace kit

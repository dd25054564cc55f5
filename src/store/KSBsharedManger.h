#pragma once

#include "kit/base/NeverDestroyed.h"
#include "src/store/BadgeCarrier.h"
#include "src/store/KSBNetworkStatus.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

// The app-wide shared state: the user id every API request carries, the tab pages' message buttons
// that carry the unread badge, and the current network status. Pages use it on the main thread, but
// API requests started from background queues read the user id, so every field is safe from any thread.
class KSBsharedManger {
public:
    // The one instance, made on the first call from whichever thread; it lives as long as the process.
    static KSBsharedManger& startManger();

    // Empty until a registration reply or an earlier run's stored "uid" supplies it.
    std::string Uid() const;
    void setUid(std::string uid);

    // The message buttons in the order the tab pages built them. Each tab-page header appends its own;
    // a button whose page is gone stays listed but takes no badge.
    std::vector<BadgeCarrier> navItems() const;
    void setNavItems(std::vector<BadgeCarrier> items);
    void appendNavItem(BadgeCarrier item);

    // KSBNetworkStatusUnknown until the first reachability report; only the application delegate sets it.
    KSBNetworkStatus NetworkStatus() const { return m_networkStatus.load(); }
    void setNetworkStatus(KSBNetworkStatus status) { m_networkStatus.store(status); }

private:
    friend class kit::NeverDestroyed<KSBsharedManger>;
    KSBsharedManger() = default;
    // No user id, no buttons, no network report (tests, between cases).
    void reset();

    mutable std::mutex m_mutex; // guards the user id and the buttons
    std::string m_uid;
    std::vector<BadgeCarrier> m_navItems;
    std::atomic<KSBNetworkStatus> m_networkStatus { KSBNetworkStatusUnknown };
};

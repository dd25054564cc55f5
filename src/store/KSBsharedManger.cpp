/*
 * Makes the one shared-state instance and puts its user id and buttons behind one mutex. Accessors
 * copy values in and out under the lock, so no caller keeps a reference into them.
 */
#include "src/store/KSBsharedManger.h"

#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"

KSBsharedManger& KSBsharedManger::startManger()
{
    // Background work may still read the user id while the process exits.
    static kit::NeverDestroyed<KSBsharedManger> instance;
    // The static reference registers reset() with the process state only once, on the first call,
    // at the objects stage.
    static KSBsharedManger& tracked = kit::ProcessState::track(*instance, kit::ProcessState::Stage::Objects,
        &KSBsharedManger::reset);
    return tracked;
}

void KSBsharedManger::reset()
{
    std::lock_guard guard(m_mutex);
    m_uid.clear();
    m_navItems.clear();
    m_networkStatus.store(KSBNetworkStatusUnknown);
}

std::string KSBsharedManger::Uid() const
{
    std::lock_guard guard(m_mutex);
    return m_uid;
}

void KSBsharedManger::setUid(std::string uid)
{
    std::lock_guard guard(m_mutex);
    m_uid = std::move(uid);
}

std::vector<BadgeCarrier> KSBsharedManger::navItems() const
{
    std::lock_guard guard(m_mutex);
    return m_navItems;
}

void KSBsharedManger::setNavItems(std::vector<BadgeCarrier> items)
{
    std::lock_guard guard(m_mutex);
    m_navItems = std::move(items);
}

void KSBsharedManger::appendNavItem(BadgeCarrier item)
{
    std::lock_guard guard(m_mutex);
    m_navItems.push_back(std::move(item));
}

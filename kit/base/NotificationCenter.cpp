/*
 * Keeps observers in a registry shared by the center and by every Observation, and delivers each
 * posted notification synchronously to the observers that match it. An Observation holds its
 * Observer strongly and the registry weakly, so releasing it after the center is gone does
 * nothing. post() copies the matching observers under the lock, then runs each handler outside it.
 * While a handler runs, its thread is listed on the observer, so a removal on another thread waits
 * for that delivery to end and the handler is released exactly once.
 */
#include "kit/base/NotificationCenter.h"

#include "kit/base/NeverDestroyed.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kit {

struct NotificationCenter::Observer {
    std::string name;
    const void* sender { nullptr };
    Handler handler;
    // Guarded by the registry's lock.
    bool removed { false };
    // One entry per delivery in progress; a handler that posts again on its own thread to the same
    // observer lists that thread twice.
    std::vector<std::thread::id> deliveringThreads;

    bool matches(const Notification& notification) const
    {
        // A name of "" with a null sender matches every notification; a name of "a" with sender p
        // matches only notifications named "a" from p.
        return (name.empty() || name == notification.name) && (!sender || sender == notification.sender);
    }
};

struct NotificationCenter::Registry {
    std::mutex mutex;
    std::condition_variable deliveryEnded;
    std::vector<std::shared_ptr<Observer>> observers;

    void add(const std::shared_ptr<Observer>& observer)
    {
        std::lock_guard lock(mutex);
        observers.push_back(observer);
    }

    void remove(Observer& observer)
    {
        Handler released; // destroyed after unlocking: its captures may remove other observers
        std::unique_lock lock(mutex);
        if (observer.removed)
            return;
        observer.removed = true;
        std::erase_if(observers, [&](const auto& entry) { return entry.get() == &observer; });
        auto self = std::this_thread::get_id();
        // Only deliveries on other threads are waited for. Waiting on this thread's own delivery
        // would never end, so a removal from inside the handler returns at once.
        deliveryEnded.wait(lock,
            [&] { return std::ranges::all_of(observer.deliveringThreads, [&](auto id) { return id == self; }); });
        // If this thread is still delivering, the handler is left for the last of those deliveries
        // to release in deliver().
        if (observer.deliveringThreads.empty())
            released = std::exchange(observer.handler, nullptr);
    }

    void post(const Notification& notification)
    {
        // Strong copies keep each observer alive even if it is erased while the handlers run. The
        // lock is not held during delivery, so handlers may add, remove or post.
        std::vector<std::shared_ptr<Observer>> matching;
        {
            std::lock_guard lock(mutex);
            for (const auto& observer : observers)
                if (observer->matches(notification))
                    matching.push_back(observer);
        }
        for (const auto& observer : matching)
            deliver(*observer, notification);
    }

    void deliver(Observer& observer, const Notification& notification)
    {
        auto self = std::this_thread::get_id();
        {
            std::lock_guard lock(mutex);
            // Removed since the post began, perhaps by an earlier observer's handler.
            if (observer.removed)
                return;
            observer.deliveringThreads.push_back(self);
        }
        // The handler cannot be released while this thread is listed as delivering.
        observer.handler(notification);
        std::unique_lock lock(mutex);
        // A size of 1 means this is the last delivery still running, so nothing else is using the
        // handler.
        if (observer.removed && observer.deliveringThreads.size() == 1) {
            // The last delivery to a removed observer releases its handler, outside the lock but
            // still listed, so a waiting remover returns only once the captures are gone.
            Handler released = std::exchange(observer.handler, nullptr);
            lock.unlock();
            released = nullptr;
            // Relocked before the thread is unlisted, so a remover cannot return until the
            // captures have been destroyed.
            lock.lock();
        }
        auto& threads = observer.deliveringThreads;
        // Erases one occurrence only, so an outer delivery on the same thread stays listed.
        threads.erase(std::ranges::find(threads, self));
        if (observer.removed)
            deliveryEnded.notify_all();
    }
};

NotificationCenter::Observation::Observation(std::weak_ptr<Registry> registry, std::shared_ptr<Observer> observer)
    : m_registry(std::move(registry))
    , m_observer(std::move(observer))
{
}

NotificationCenter::Observation::Observation(Observation&& other) noexcept
    : m_registry(std::move(other.m_registry))
    , m_observer(std::move(other.m_observer))
{
}

NotificationCenter::Observation& NotificationCenter::Observation::operator=(Observation&& other) noexcept
{
    // Without this check, release() would remove the very observer about to be moved in.
    if (this != &other) {
        release();
        m_registry = std::move(other.m_registry);
        m_observer = std::move(other.m_observer);
    }
    return *this;
}

NotificationCenter::Observation::~Observation()
{
    release();
}

void NotificationCenter::Observation::release()
{
    auto observer = std::exchange(m_observer, nullptr);
    // Both members are cleared first, so a second release() does nothing. If the registry is
    // already gone, lock() yields null and there is nothing to remove.
    auto registry = std::exchange(m_registry, {}).lock();
    if (registry && observer)
        registry->remove(*observer);
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Observations held by other statics may be released after it would be destroyed.
    static NeverDestroyed<NotificationCenter> center;
    return *center;
}

NotificationCenter::NotificationCenter()
    : m_registry(std::make_shared<Registry>())
{
}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter::Observation NotificationCenter::addObserver(std::string name, const void* sender, Handler handler)
{
    // An empty handler gives an empty Observation, and releasing it does nothing.
    if (!handler)
        return {};
    auto observer = std::make_shared<Observer>();
    observer->name = std::move(name);
    observer->sender = sender;
    observer->handler = std::move(handler);
    m_registry->add(observer);
    // Holding the registry weakly lets the center's destruction free it while Observations are
    // still alive.
    return Observation(m_registry, std::move(observer));
}

void NotificationCenter::removeObserver(Observation& observation)
{
    observation.release();
}

void NotificationCenter::post(std::string name, const void* sender, Value object, Value userInfo)
{
    post(Notification { std::move(name), sender, std::move(object), std::move(userInfo) });
}

void NotificationCenter::post(const Notification& notification)
{
    // Held for the whole delivery, in case a handler destroys the center.
    auto registry = m_registry;
    registry->post(notification);
}

} // namespace kit

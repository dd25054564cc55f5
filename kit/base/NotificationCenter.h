#pragma once

#include "kit/base/Value.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {

struct Notification {
    std::string name;
    const void* sender { nullptr };
    Value object;
    Value userInfo;
};

// Observers by name and sender. post() delivers synchronously on the posting thread to every
// matching observer, in the order they were added. Safe from any thread.
class NotificationCenter {
    struct Registry;
    struct Observer;

public:
    using Handler = std::function<void(const Notification&)>;

    // Keeps one observer registered for as long as it lives: destroying it, assigning to it or
    // passing it to removeObserver() removes the observer.
    class Observation {
    public:
        Observation() = default;
        Observation(Observation&& other) noexcept;
        Observation& operator=(Observation&& other) noexcept;
        ~Observation();

    private:
        friend class NotificationCenter;
        Observation(std::weak_ptr<Registry> registry, std::shared_ptr<Observer> observer);
        void release();

        std::weak_ptr<Registry> m_registry;
        std::shared_ptr<Observer> m_observer;
    };

    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();

    // An empty name matches every name; a null sender matches every sender.
    [[nodiscard]] Observation addObserver(std::string name, const void* sender, Handler handler);
    // No delivery to the observer starts after this. When it returns, a delivery to the observer
    // running on another thread has finished and the handler has been released; a delivery on this
    // thread (removal from inside the handler) carries on and releases it when done. So a removing
    // thread must not hold a lock that the handler takes.
    void removeObserver(Observation& observation);

    void post(std::string name, const void* sender = nullptr, Value object = {}, Value userInfo = {});
    void post(const Notification& notification);

private:
    std::shared_ptr<Registry> m_registry;
};

} // namespace kit

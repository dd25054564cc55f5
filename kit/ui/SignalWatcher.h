#pragma once

#include <functional>
#include <thread>

namespace kit {

// Turns SIGINT and SIGTERM into a call of `handler` on a thread of its own (the handler posts
// the normal shutdown to the main loop). The signals' previous handling returns when the
// watcher goes.
class SignalWatcher {
public:
    explicit SignalWatcher(std::function<void()> handler);
    ~SignalWatcher();
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

private:
    std::function<void()> m_handler;
    std::thread m_thread;
};

} // namespace kit

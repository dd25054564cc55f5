#pragma once

#include <functional>
#include <memory>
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

    // The program's watcher, made first thing in main: SIGINT and SIGTERM end the app through
    // Application::terminate() on the main run loop, however early they come. One that comes before
    // the loop runs reaches it ahead of the launch the loop runs first; its quit then follows the
    // launch, as any quit does.
    static std::unique_ptr<SignalWatcher> quittingTheApplication();

private:
    std::function<void()> m_handler;
    std::thread m_thread;
};

} // namespace kit

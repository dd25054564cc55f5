#pragma once

#include <new>
#include <type_traits>
#include <utility>

namespace kit {

// A static that is made on first use and never taken apart: its object is built in place in storage of
// its own, and no destructor is registered to run at exit, so whatever reaches it while the process
// ends (a queue's or the worker's thread, a transfer or write under way, a timer, a notification, another
// static's destructor) finds it whole. What it holds stays reachable, so the leak checker counts
// nothing it owns as lost.
//
// The rule for a static of the kit and the app:
// - A static that a thread, a queue, a timer, work in flight or another static may reach while the
//   process ends is a NeverDestroyed: every shared object (`shared()`, `main()`, `defaultCenter()`), the
//   tables and queues such objects and background work use, and what a destructor of a static reaches.
// - A plain `static T x;` stays only for a value nothing reaches after `main` returns: constants,
//   caches the main thread alone reads while it draws, a once_flag. Its destructor runs at exit; a
//   destroyed static that a thread still reaches is a crash as the process quits.
// - A static whose destructor must run does the work of the end itself (the HTTP worker stops and
//   joins its thread): such a static says so where it is made.
//
//     Registry& registry()
//     {
//         static NeverDestroyed<Registry> registry;
//         return *registry;
//     }
template<typename T>
class NeverDestroyed {
public:
    // The arguments go to T's constructor as given.
    template<typename... Args>
    explicit NeverDestroyed(Args&&... args)
    {
        ::new (static_cast<void*>(m_storage)) T(std::forward<Args>(args)...);
    }
    NeverDestroyed(const NeverDestroyed&) = delete;
    NeverDestroyed& operator=(const NeverDestroyed&) = delete;

    T& get() { return *std::launder(reinterpret_cast<T*>(m_storage)); }
    const T& get() const { return *std::launder(reinterpret_cast<const T*>(m_storage)); }
    T& operator*() { return get(); }
    const T& operator*() const { return get(); }
    T* operator->() { return &get(); }
    const T* operator->() const { return &get(); }

private:
    alignas(T) unsigned char m_storage[sizeof(T)];
};

// The wrapper itself has nothing to destroy, so the compiler registers nothing to run at exit.
static_assert(std::is_trivially_destructible_v<NeverDestroyed<int>>);

} // namespace kit

#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

// Which lock guards which member, checked as the code compiles: clang's thread-safety analysis
// (-Wthread-safety) reports a guarded member read or written without its mutex held, a function that
// requires a lock called without it, and a lock left held or released twice. scripts/thread-safety runs
// it over every file that includes this header; GCC, which builds the trees, sees empty macros.
//
// A class names its lock and what it guards:
//
//     mutable kit::Mutex m_mutex;
//     std::vector<std::string> m_free KIT_GUARDED_BY(m_mutex);
//     bool wakeLocked() KIT_REQUIRES(m_mutex); // called with m_mutex held
//
// and takes it with kit::MutexLock (for a scope) or kit::UniqueLock (for a scope in which a
// ConditionVariable waits on it, or which lets go of it and takes it again). A function that works with
// the lock held says KIT_REQUIRES(m_mutex) and is checked as holding it; one handed the caller's
// UniqueLock for a wait (`void loadUnlocked(kit::UniqueLock& lock) KIT_REQUIRES(m_mutex)`) lets go of
// the mutex for a while only through withLockReleased. A predicate of ConditionVariable::wait runs with
// the lock held: one that reads guarded members says so (`[this]() KIT_REQUIRES(m_mutex) { ... }`).
#if defined(__clang__)
#define KIT_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define KIT_THREAD_ANNOTATION(x)
#endif

// A type that is a lock ("mutex").
#define KIT_CAPABILITY(name) KIT_THREAD_ANNOTATION(capability(name))
// An object that holds a lock from its construction to its destruction.
#define KIT_SCOPED_CAPABILITY KIT_THREAD_ANNOTATION(scoped_lockable)
// A member read and written only with the lock held.
#define KIT_GUARDED_BY(lock) KIT_THREAD_ANNOTATION(guarded_by(lock))
// A pointer member whose pointee is read and written only with the lock held.
#define KIT_PT_GUARDED_BY(lock) KIT_THREAD_ANNOTATION(pt_guarded_by(lock))
// The function is called with the lock held, and returns with it held.
#define KIT_REQUIRES(...) KIT_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
// The function is called without the lock (it takes it itself).
#define KIT_EXCLUDES(...) KIT_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// The function takes, lets go of, or tries to take the lock.
#define KIT_ACQUIRE(...) KIT_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define KIT_RELEASE(...) KIT_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define KIT_TRY_ACQUIRE(...) KIT_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
// The function returns a reference to the lock.
#define KIT_RETURN_CAPABILITY(lock) KIT_THREAD_ANNOTATION(lock_returned(lock))
// The analysis passes over the function: for what it cannot follow, with a comment that says why.
#define KIT_NO_THREAD_SAFETY_ANALYSIS KIT_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace kit {

class UniqueLock;
class ConditionVariable;

// std::mutex, known to the analysis as a lock. Nothing is added to it: every call is the standard
// mutex's, inlined.
class KIT_CAPABILITY("mutex") Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() KIT_ACQUIRE() { m_mutex.lock(); }
    void unlock() KIT_RELEASE() { m_mutex.unlock(); }
    bool try_lock() KIT_TRY_ACQUIRE(true) { return m_mutex.try_lock(); }

private:
    friend class UniqueLock;
    std::mutex m_mutex;
};

// std::lock_guard of a kit::Mutex: the lock is held for the scope.
class KIT_SCOPED_CAPABILITY MutexLock {
public:
    explicit MutexLock(Mutex& mutex) KIT_ACQUIRE(mutex)
        : m_mutex(mutex)
    {
        m_mutex.lock();
    }
    ~MutexLock() KIT_RELEASE() { m_mutex.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& m_mutex;
};

// std::unique_lock of a kit::Mutex, held from its construction: a ConditionVariable waits on it, and
// it may be let go of and taken again within its scope.
class KIT_SCOPED_CAPABILITY UniqueLock {
public:
    explicit UniqueLock(Mutex& mutex) KIT_ACQUIRE(mutex)
        : m_lock(mutex.m_mutex)
    {
    }
    ~UniqueLock() KIT_RELEASE() = default;
    UniqueLock(const UniqueLock&) = delete;
    UniqueLock& operator=(const UniqueLock&) = delete;

    void lock() KIT_ACQUIRE() { m_lock.lock(); }
    void unlock() KIT_RELEASE() { m_lock.unlock(); }

private:
    friend class ConditionVariable;
    std::unique_lock<std::mutex> m_lock;
};

// Runs `work` with `mutex`, which the caller holds, let go of meanwhile, and returns what it returns
// with the mutex held again: how a function handed the lock (KIT_REQUIRES) reads a file or waits on
// another lock without it. The analysis checks `work` as holding nothing, which is the truth. (It
// cannot follow a kit::UniqueLock passed by reference: unlock() on one is not known to let go of the
// mutex.) The mutex is taken again however `work` ends.
template<typename Work>
decltype(auto) withLockReleased(Mutex& mutex, Work&& work) KIT_REQUIRES(mutex) KIT_NO_THREAD_SAFETY_ANALYSIS
{
    struct Retake {
        Mutex& mutex;
        ~Retake() { mutex.lock(); }
    };
    mutex.unlock();
    Retake retake { mutex };
    return std::forward<Work>(work)();
}

// std::condition_variable for a kit::UniqueLock: each wait lets go of the lock while it sleeps and
// holds it again when it returns, as the standard one does on the std::unique_lock inside.
class ConditionVariable {
public:
    void notify_one() noexcept { m_condition.notify_one(); }
    void notify_all() noexcept { m_condition.notify_all(); }

    void wait(UniqueLock& lock) { m_condition.wait(lock.m_lock); }
    template<typename Predicate>
    void wait(UniqueLock& lock, Predicate ready)
    {
        m_condition.wait(lock.m_lock, std::move(ready));
    }
    template<typename Clock, typename Duration, typename Predicate>
    bool wait_until(UniqueLock& lock, const std::chrono::time_point<Clock, Duration>& deadline, Predicate ready)
    {
        return m_condition.wait_until(lock.m_lock, deadline, std::move(ready));
    }
    template<typename Rep, typename Period, typename Predicate>
    bool wait_for(UniqueLock& lock, const std::chrono::duration<Rep, Period>& timeout, Predicate ready)
    {
        return m_condition.wait_for(lock.m_lock, timeout, std::move(ready));
    }

private:
    std::condition_variable m_condition;
};

} // namespace kit

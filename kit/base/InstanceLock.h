#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace kit {

// Keeps a second copy of the app off the same home: an exclusive lock on a lock file, held for
// the life of the object and released by the kernel when the process dies, however it dies.
class InstanceLock {
public:
    enum class Outcome {
        Acquired,
        HeldElsewhere, // another process holds the lock
        Unusable,      // the lock file cannot be made or opened (a read-only or missing folder)
    };
    struct Attempt;

    // The lock file's folder is made when missing.
    static Attempt acquire(const std::filesystem::path& lockFile);

    InstanceLock(InstanceLock&&) noexcept = default;
    InstanceLock& operator=(InstanceLock&&) noexcept = default;
    ~InstanceLock();

private:
    explicit InstanceLock(int fd);
    struct Descriptor {
        int fd { -1 };
    };
    std::unique_ptr<Descriptor> m_descriptor;
};

// Defined once InstanceLock is complete, since it holds one.
struct InstanceLock::Attempt {
    Outcome outcome { Outcome::Unusable };
    std::optional<InstanceLock> lock; // when Acquired
    int error { 0 };                  // errno of the failed step, when Unusable
};

} // namespace kit

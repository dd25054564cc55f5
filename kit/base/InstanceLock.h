#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace kit {

// Keeps a second copy of the app off the same home: an exclusive lock on a lock file, held for
// the life of the object and released by the kernel when the process dies, however it dies.
class InstanceLock {
public:
    // Nothing when another process holds the lock (or the file cannot be opened).
    static std::optional<InstanceLock> acquire(const std::filesystem::path& lockFile);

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

} // namespace kit

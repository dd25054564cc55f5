#pragma once

#include <filesystem>
#include <memory>

namespace kit {

// One lock per path: every read-change-write of a record file holds it, from any thread. Paths are
// compared in canonical form, so "a/./b" and "a/b" share a lock. The lock is recursive: a thread
// that already holds it may take it again.
class PathLock {
public:
    explicit PathLock(const std::filesystem::path& path);
    ~PathLock();
    PathLock(const PathLock&) = delete;
    PathLock& operator=(const PathLock&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kit

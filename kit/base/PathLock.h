#pragma once

#include <filesystem>
#include <memory>

namespace kit {

// One lock per path: every read-change-write of a record file holds it, from any thread and from
// any process. Paths are compared in canonical form, so "a/./b" and "a/b" share a lock. The lock is
// recursive: a thread that already holds it may take it again. Across processes it is an flock of
// a lock file beside the path (".<name>.lock"), released by the kernel when a holder dies; a
// folder that does not exist yet is made for it.
class PathLock {
public:
    explicit PathLock(const std::filesystem::path& path);
    ~PathLock();
    PathLock(const PathLock&) = delete;
    PathLock& operator=(const PathLock&) = delete;

    // ".<name>.lock" beside `path`.
    static std::filesystem::path lockFilePath(const std::filesystem::path& path);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kit

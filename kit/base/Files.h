#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// The app's folders. Everything lives under the home folder: $NURRIVIDEO_HOME when set, else
// $XDG_DATA_HOME/nurrivideo (~/.local/share/nurrivideo). Folders are created on first use.
class AppFolders {
public:
    static std::filesystem::path home();
    static std::filesystem::path config();        // home/config   (settings, user defaults)
    static std::filesystem::path caches();        // home/caches   (record files, image cache)
    static std::filesystem::path downloads();     // caches/DownLoad
    static std::filesystem::path downloadsTemp(); // caches/DownLoad/temp
};

// Whole-file reads and atomic writes. A file that exists but cannot be used is told apart from a
// missing one, and is moved aside ("name.unreadable-<time>") before anything replaces it.
class FileStore {
public:
    enum class Status { Ok, Missing, Unreadable };
    struct ReadResult {
        Status status { Status::Missing };
        std::string bytes;
    };

    static ReadResult read(const std::filesystem::path& path);
    // Temporary file in the same folder, fsync, rename, fsync of the folder. False on failure,
    // leaving the old file as it was.
    static bool writeAtomically(const std::filesystem::path& path, std::string_view bytes);
    // Moves an unreadable file aside; returns the new path (nothing when there was no file).
    static std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path);

    static std::optional<std::uint64_t> fileSize(const std::filesystem::path& path);
    struct DiskSpace {
        std::uint64_t total { 0 };
        std::uint64_t free { 0 };
    };
    static DiskSpace diskSpace(const std::filesystem::path& path);
    // Deletes a file or a folder tree; symbolic links are removed, never followed.
    static bool removeRecursively(const std::filesystem::path& path);
};

// One lock per path: every read-change-write of a record file holds it, from any thread.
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

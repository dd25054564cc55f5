#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Whole-file reads and atomic writes. A file that exists but cannot be used is told apart from a
// missing one, and is moved aside ("name.unreadable-<time>") before anything replaces it.
class FileStore {
public:
    enum class Status { Ok, Missing, Unreadable };
    // Which file was read, from the descriptor the bytes came through: a file renamed in under the
    // same name later has another inode or change time.
    struct Stamp {
        std::uint64_t inode { 0 };
        std::int64_t changedSeconds { 0 };
        std::int64_t changedNanoseconds { 0 };
        std::uint64_t size { 0 };
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    struct ReadResult {
        Status status { Status::Missing };
        std::string bytes;
        Stamp stamp;
    };

    // Unreadable when something is at the path but cannot be read as a file (no permission, a
    // folder), or holds more than `maxBytes`. A file whose contents the caller cannot parse is the
    // caller's to move aside.
    static ReadResult read(const std::filesystem::path& path, std::uint64_t maxBytes = UINT64_MAX);
    // Whether a write waits until its bytes are on the disk itself, or only in the system's cache
    // (where a killed process cannot lose them, a lost power can).
    enum class Durability { Synced, Cached };
    // Temporary file in the same folder, fsync, rename, fsync of the folder (the syncs only when
    // Synced). The parent folder is created when missing; a new file gets mode 0600. False on
    // failure, leaving the old file as it was; errno then tells why.
    static bool writeAtomically(const std::filesystem::path& path, std::string_view bytes,
        Durability durability = Durability::Synced);
    // The same, with the bytes made while they are written: `produce` hands them, a piece at a time,
    // to the writer it is given (which answers false once a write failed) and answers whether all
    // went well. A long file is never held whole in memory.
    using Writer = std::function<bool(std::string_view piece)>;
    static bool writeAtomically(const std::filesystem::path& path,
        const std::function<bool(const Writer& write)>& produce, Durability durability = Durability::Synced);
    // fsync of a folder, so that renames and new entries in it are durable.
    static bool syncFolder(const std::filesystem::path& folder);
    // Moves an unreadable file aside; returns the new path (nothing when there was no file).
    static std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path);

    static std::optional<std::uint64_t> fileSize(const std::filesystem::path& path);
    // The stamp of the file now at the path (links followed); nothing when there is none.
    static std::optional<Stamp> stampOf(const std::filesystem::path& path);
    struct DiskSpace {
        std::uint64_t total { 0 };
        std::uint64_t free { 0 }; // what an unprivileged process may still use
    };
    // Of the file system holding `path`; zeros when it cannot be asked.
    static DiskSpace diskSpace(const std::filesystem::path& path);
    // Deletes a file or a folder tree; symbolic links are removed, never followed. True when
    // nothing is left at the path.
    static bool removeRecursively(const std::filesystem::path& path);
    // Removes the temporary files that writes cut short (a killed process) left in `folder`, each
    // under the lock of the file it was to replace. Returns how many went.
    static int removeLeftoverTemporaries(const std::filesystem::path& folder);
};

} // namespace kit

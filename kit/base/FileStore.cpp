/*
 * Reads whole files and replaces them atomically. A write goes to an mkostemp temporary beside the
 * target, is optionally fsynced, then is renamed over the target, so readers see the old bytes or
 * the new ones and never a mix. Each temporary is named after its target, so
 * removeLeftoverTemporaries can find the ones a killed process left and remove each under that
 * target's PathLock. read stamps the file through the same descriptor it reads, and moveAside
 * renames a file to a free timestamped name.
 */
#include "kit/base/FileStore.h"

#include "kit/base/PathLock.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kit {

namespace {

// A write's temporary file: "." + the file's name + this mark + six random characters.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryRandomLength = 6;

// The name of the file a temporary was to replace; nothing when `name` is no temporary.
std::optional<std::string> targetOfTemporary(const std::string& name)
{
    // Example: ".notes.json.tmp-a1B2c3" has the mark at 11 and size 22 = 11 + 5 + 6, so it gives
    // "notes.json". mark < 2 rejects any name whose target would be empty.
    auto mark = name.rfind(kTemporaryMark);
    if (!name.starts_with('.') || mark == std::string::npos || mark < 2
        || name.size() != mark + kTemporaryMark.size() + kTemporaryRandomLength)
        return std::nullopt;
    return name.substr(1, mark - 1);
}

// Closes a descriptor on every way out of a function.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int fd() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Sets the descriptor to -1, so the destructor after an explicit close does nothing. It
    // answers true when already closed, and the result lets a caller see an error that close
    // reports.
    bool close()
    {
        if (m_fd < 0)
            return true;
        bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        return closed;
    }

private:
    int m_fd { -1 };
};

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as failure, so the loop cannot spin without progress; only
        // EINTR is retried.
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// False on a read error or once more than `maxBytes` came (a file that grew while it was read).
bool readAll(int fd, std::string& out, std::uint64_t maxBytes = UINT64_MAX)
{
    char buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        out.append(buffer, static_cast<std::size_t>(got));
        // The check comes after each chunk, so the string may hold up to one buffer beyond
        // maxBytes when false is returned.
        if (out.size() > maxBytes)
            return false;
    }
}

FileStore::Stamp stampOfInfo(const struct stat& info)
{
    // The time is st_mtim, the last modification, to the nanosecond.
    return { info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, static_cast<std::uint64_t>(info.st_size) };
}

std::string timeStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

} // namespace

FileStore::ReadResult FileStore::read(const std::filesystem::path& path, std::uint64_t maxBytes)
{
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid())
        return { errno == ENOENT ? Status::Missing : Status::Unreadable, {}, {} };
    struct stat info { };
    // fstat runs on the open descriptor rather than stat on the path, so the type check, the size
    // limit and the stamp all describe the file actually read. S_ISREG makes a folder Unreadable
    // rather than Missing.
    if (::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return { Status::Unreadable, {}, {} };
    ReadResult result { Status::Ok, {}, stampOfInfo(info) };
    result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    // The limit is passed again because the file may grow after fstat.
    if (!readAll(file.fd(), result.bytes, maxBytes))
        return { Status::Unreadable, {}, {} };
    return result;
}

bool FileStore::writeAtomically(const std::filesystem::path& path, std::string_view bytes, Durability durability)
{
    return writeAtomically(
        path, [bytes](const Writer& write) { return write(bytes); }, durability);
}

bool FileStore::writeAtomically(const std::filesystem::path& path,
    const std::function<bool(const Writer& write)>& produce, Durability durability)
{
    bool synced = durability == Durability::Synced;
    auto folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    // Appended, not "." + name: GCC 12 takes the insert at the front for an overlapping copy.
    std::string temporary
        = (folder / std::string(".").append(path.filename().string()).append(kTemporaryMark).append("XXXXXX")).string();
    // mkostemp rewrites XXXXXX inside temporary's buffer and creates the file exclusively, so
    // temporary then holds the real name that rename and unlink use.
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.valid())
        return false;
    // fsync comes before close and rename, so with Synced the new name is never published before
    // its bytes are on disk.
    bool written = produce([&file](std::string_view piece) { return writeAll(file.fd(), piece); })
        && (!synced || ::fsync(file.fd()) == 0);
    // Close runs even after a failed write, and a failing close also fails the write.
    written = file.close() && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        // unlink may overwrite errno, so the failing step's errno is restored for the caller.
        int failure = errno;
        ::unlink(temporary.c_str());
        errno = failure;
        return false;
    }
    if (synced)
        syncFolder(folder);
    return true;
}

std::optional<std::filesystem::path> FileStore::moveAside(const std::filesystem::path& path)
{
    std::error_code error;
    // symlink_status is used, so a dangling link still counts and the link itself is what gets
    // moved.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return std::nullopt;
    std::string base = path.string() + ".unreadable-" + timeStamp();
    // Two files put aside within one second must not overwrite each other.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        // The names tried are base, then base-2 and on up to base-999; when all are taken, nothing
        // is moved.
        std::filesystem::path target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (std::filesystem::exists(std::filesystem::symlink_status(target, error)))
            continue;
        if (::rename(path.c_str(), target.c_str()) != 0)
            return std::nullopt;
        syncFolder(path.parent_path().empty() ? "." : path.parent_path());
        return target;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> FileStore::fileSize(const std::filesystem::path& path)
{
    struct stat info { };
    // stat follows links, and anything but a regular file at the end of them gives nothing.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::optional<FileStore::Stamp> FileStore::stampOf(const std::filesystem::path& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return stampOfInfo(info);
}

FileStore::DiskSpace FileStore::diskSpace(const std::filesystem::path& path)
{
    struct statvfs info { };
    if (::statvfs(path.c_str(), &info) != 0)
        return {};
    // Example: 1000 blocks of 4096 bytes give a total of 4096000.
    return { static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize,
        static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize };
}

bool FileStore::removeRecursively(const std::filesystem::path& path)
{
    // remove_all looks at each entry with symlink_status: a link is unlinked, its target untouched.
    std::error_code error;
    std::filesystem::remove_all(path, error);
    // A missing path counts as success, since nothing is removed and nothing exists afterwards.
    return !error && !std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

int FileStore::removeLeftoverTemporaries(const std::filesystem::path& folder)
{
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        auto target = targetOfTemporary(it->path().filename().string());
        std::error_code statusError;
        if (!target || it->symlink_status(statusError).type() != std::filesystem::file_type::regular)
            continue;
        // A write in progress holds this lock, so only what no write will finish is removed.
        PathLock lock(folder / *target);
        // The lock lives until the end of this pass, so the unlink happens while it is held; each
        // successful unlink adds 1.
        removed += ::unlink(it->path().c_str()) == 0;
    }
    return removed;
}

// A rename is only durable once the folder's entry is on disk too.
bool FileStore::syncFolder(const std::filesystem::path& folder)
{
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // O_DIRECTORY makes a path that is not a folder fail instead of syncing a file.
    return dir.valid() && ::fsync(dir.fd()) == 0;
}

} // namespace kit

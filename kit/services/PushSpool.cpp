#include "kit/services/PushSpool.h"

#include "kit/base/AppFolders.h"
#include "kit/base/FileStore.h"
#include "kit/base/Json.h"
#include "kit/base/Md5.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <system_error>

namespace kit {

namespace {

std::optional<PushSpool::Arrival> parseArrival(const std::string& bytes)
{
    auto json = Json::parse(bytes);
    if (!json || !json->isDictionary() || !(*json)["payload"].isDictionary())
        return std::nullopt;
    const std::string* kind = (*json)["kind"].asString();
    if (!kind)
        return std::nullopt;
    if (*kind != "remote" && *kind != "message")
        return std::nullopt;
    PushSpool::Arrival arrival;
    arrival.kind = *kind == "remote" ? PushSpool::Kind::RemoteNotification : PushSpool::Kind::Message;
    arrival.payload = (*json)["payload"];
    return arrival;
}

// A waiting file's bytes and the identity of the very file they were read from.
struct SpoolFile {
    std::string bytes;
    std::string identity;
};

// The name says which drop it is; the inode, the time of the last change and the bytes tell a
// later file dropped under a name used before. None of them changes while the file waits, so a
// file read again after a kill has the same identity, and two files with the same bytes have two.
std::string identityOf(const std::filesystem::path& path, const struct stat& status, const std::string& bytes)
{
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, ":%llu:%lld.%09ld:", static_cast<unsigned long long>(status.st_ino),
        static_cast<long long>(status.st_mtim.tv_sec), static_cast<long>(status.st_mtim.tv_nsec));
    return path.filename().string() + stamp + Md5::hex(bytes);
}

// Read through one descriptor, so the bytes and the identity are the same file's even when a
// writer renames another file in under the name meanwhile. Nothing for a file that is not a
// regular file, is too large or cannot be read.
std::optional<SpoolFile> readSpoolFile(const std::filesystem::path& path)
{
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status {};
    std::optional<SpoolFile> file;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)
        && static_cast<std::uintmax_t>(status.st_size) <= PushSpool::kMaxFileSize) {
        file.emplace();
        char buffer[16384];
        ssize_t got = 0;
        while ((got = ::read(descriptor, buffer, sizeof buffer)) > 0 && file->bytes.size() <= PushSpool::kMaxFileSize)
            file->bytes.append(buffer, static_cast<std::size_t>(got));
        if (got < 0 || file->bytes.size() > PushSpool::kMaxFileSize)
            file.reset();
        else
            file->identity = identityOf(path, status, file->bytes);
    }
    ::close(descriptor);
    return file;
}

} // namespace

PushSpool::PushSpool(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
}

std::filesystem::path PushSpool::defaultFolder()
{
    return AppFolders::home() / "push-spool";
}

std::vector<PushSpool::Arrival> PushSpool::peek(std::size_t limit)
{
    std::vector<Arrival> arrivals;
    for (const auto& path : waitingFiles()) {
        if (arrivals.size() == limit)
            break;
        auto file = readSpoolFile(path);
        auto arrival = file ? parseArrival(file->bytes) : std::nullopt;
        if (!arrival) {
            FileStore::moveAside(path);
            continue;
        }
        arrival->identity = std::move(file->identity);
        arrival->file = path;
        arrivals.push_back(std::move(*arrival));
    }
    return arrivals;
}

bool PushSpool::remove(const Arrival& arrival)
{
    std::error_code error;
    return std::filesystem::remove(arrival.file, error);
}

std::vector<std::filesystem::path> PushSpool::waitingFiles() const
{
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        std::error_code statusError;
        bool regular = it->symlink_status(statusError).type() == std::filesystem::file_type::regular;
        if (regular && !name.starts_with(".") && name.ends_with(".json"))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace kit

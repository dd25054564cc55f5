#include "kit/services/PushSpool.h"

#include "kit/base/AppFolders.h"
#include "kit/base/FileStore.h"
#include "kit/base/Json.h"
#include "kit/base/Md5.h"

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

// The name says which drop it is; the inode, the time of the last change and the bytes tell a
// later file dropped under a name used before. None of them changes while the file waits, so a
// file read again after a kill has the same identity, and two files with the same bytes have two.
std::string identityOf(const std::filesystem::path& path, const FileStore::ReadResult& file)
{
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, ":%llu:%lld.%09lld:", static_cast<unsigned long long>(file.stamp.inode),
        static_cast<long long>(file.stamp.changedSeconds), static_cast<long long>(file.stamp.changedNanoseconds));
    return path.filename().string() + stamp + Md5::hex(file.bytes);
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
        auto file = FileStore::read(path, kMaxFileSize);
        auto arrival = file.status == FileStore::Status::Ok ? parseArrival(file.bytes) : std::nullopt;
        if (!arrival) {
            FileStore::moveAside(path);
            continue;
        }
        arrival->identity = identityOf(path, file);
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

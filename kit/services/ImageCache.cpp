#include "kit/services/ImageCache.h"

#include "kit/base/AppFolders.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/FileStore.h"
#include "kit/base/Json.h"
#include "kit/base/MainThread.h"
#include "kit/base/Md5.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/Value.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace kit {

namespace {

constexpr std::string_view kMetadataSuffix = ".meta";

std::filesystem::path metadataPath(const std::filesystem::path& picture)
{
    auto path = picture;
    path += kMetadataSuffix;
    return path;
}

// The files being read, by picture name: a trim passes them by. Shared with worker threads that
// may still run at exit.
struct Readers {
    std::mutex mutex;
    std::unordered_multiset<std::string> names;
};

Readers& readers()
{
    static NeverDestroyed<Readers> shared;
    return *shared;
}

class ReadingMark {
public:
    explicit ReadingMark(std::string name)
        : m_name(std::move(name))
    {
        std::lock_guard lock(readers().mutex);
        readers().names.insert(m_name);
    }
    ~ReadingMark()
    {
        std::lock_guard lock(readers().mutex);
        readers().names.erase(readers().names.find(m_name));
    }
    ReadingMark(const ReadingMark&) = delete;
    ReadingMark& operator=(const ReadingMark&) = delete;

private:
    std::string m_name;
};

std::atomic<std::uint64_t> s_diskLimit { ImageCache::kDiskLimit };
std::atomic<bool> s_trimQueued { false };

bool isPictureName(std::string_view name)
{
    return name.size() == 32 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// A picture's two files as a trim sees them: their bytes together, and when the picture was last
// read or written.
struct CachedFiles {
    std::uint64_t bytes { 0 };
    std::filesystem::file_time_type used { std::filesystem::file_time_type::min() };
    bool hasPicture { false };
};

std::map<std::string, CachedFiles> listCachedFiles(const std::filesystem::path& folder)
{
    std::map<std::string, CachedFiles> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        bool metadata = name.ends_with(kMetadataSuffix);
        std::string picture = metadata ? name.substr(0, name.size() - kMetadataSuffix.size()) : name;
        std::error_code fileError;
        if (!isPictureName(picture) || !entry.is_regular_file(fileError))
            continue;
        auto& cached = files[picture];
        cached.bytes += entry.file_size(fileError);
        auto written = entry.last_write_time(fileError);
        if (!metadata || !cached.hasPicture)
            cached.used = written;
        cached.hasPicture = cached.hasPicture || !metadata;
    }
    return files;
}

} // namespace

std::string ImageCache::memoryKey(const std::string& url, PixelCover cover)
{
    return std::to_string(cover.width) + "x" + std::to_string(cover.height) + " " + url;
}

std::optional<ImageCache::Entry> ImageCache::memoryEntry(const std::string& url, PixelCover cover)
{
    KIT_ASSERT_MAIN_THREAD();
    auto it = m_slots.find(memoryKey(url, cover));
    if (it == m_slots.end())
        return std::nullopt;
    m_recency.splice(m_recency.begin(), m_recency, it->second.recency);
    return it->second.entry;
}

void ImageCache::storeInMemory(const std::string& url, PixelCover cover, Entry entry)
{
    KIT_ASSERT_MAIN_THREAD();
    std::string key = memoryKey(url, cover);
    if (auto it = m_slots.find(key); it != m_slots.end())
        remove(it);
    std::size_t cost = static_cast<std::size_t>(entry.image.pixelWidth())
        * static_cast<std::size_t>(entry.image.pixelHeight()) * 4;
    m_recency.push_front(key);
    m_slots.emplace(key, Slot { url, std::move(entry), cost, m_recency.begin() });
    m_cost += cost;
    evict();
}

void ImageCache::forgetInMemory(const std::string& url)
{
    KIT_ASSERT_MAIN_THREAD();
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        auto next = std::next(it);
        if (it->second.url == url)
            remove(it);
        it = next;
    }
}

void ImageCache::remove(std::unordered_map<std::string, Slot>::iterator slot)
{
    m_cost -= slot->second.cost;
    m_recency.erase(slot->second.recency);
    m_slots.erase(slot);
}

void ImageCache::evict()
{
    // The newest picture stays even when it alone is over the limit.
    while (m_cost > kMemoryLimit && m_recency.size() > 1)
        remove(m_slots.find(m_recency.back()));
}

void ImageCache::clearMemory()
{
    KIT_ASSERT_MAIN_THREAD();
    m_slots.clear();
    m_recency.clear();
    m_cost = 0;
}

std::filesystem::path ImageCache::folder()
{
    return AppFolders::caches() / "images";
}

std::string ImageCache::fileName(std::string_view url)
{
    return Md5::hex(url);
}

std::optional<ImageCache::DiskEntry> ImageCache::readDisk(const std::string& url)
{
    std::string name = fileName(url);
    ReadingMark reading(name);
    auto path = folder() / name;
    auto picture = FileStore::read(path);
    if (picture.status != FileStore::Status::Ok || picture.bytes.empty())
        return std::nullopt;
    DiskEntry entry { std::move(picture.bytes), {} };
    auto metadata = FileStore::read(metadataPath(path));
    if (auto value = Json::parse(metadata.bytes); value && value->isDictionary()) {
        entry.validators.etag = (*value)["etag"].stringValue();
        entry.validators.lastModified = (*value)["lastModified"].stringValue();
    }
    // The file's time is its last use, which the trim goes by, across runs too.
    std::error_code error;
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), error);
    return entry;
}

// The headers go after the picture: a picture left with older headers by a crash between the
// two only makes the next revalidation fetch it again.
bool ImageCache::writeDisk(const std::string& url, const DiskEntry& entry)
{
    auto path = folder() / fileName(url);
    Value metadata;
    metadata.set("etag", entry.validators.etag);
    metadata.set("lastModified", entry.validators.lastModified);
    bool written = FileStore::writeAtomically(path, entry.bytes)
        && FileStore::writeAtomically(metadataPath(path), Json::write(metadata));
    trimDiskSoon();
    return written;
}

void ImageCache::clearDisk()
{
    FileStore::removeRecursively(folder());
}

std::uint64_t ImageCache::diskLimit()
{
    return s_diskLimit;
}

void ImageCache::setDiskLimit(std::uint64_t bytes)
{
    s_diskLimit = bytes;
}

void ImageCache::trimDiskSoon()
{
    if (s_trimQueued.exchange(true))
        return;
    DispatchQueue::global().async([] {
        s_trimQueued = false;
        trimDisk();
    });
}

// Least recently used first, until the folder fits. A file being read stays; its reader marks it
// under the same lock, so it is either passed by or gone before the read starts.
void ImageCache::trimDisk()
{
    // The limit is taken before the folder is looked at: a trim must never hold a new, lower limit
    // against an older look, which would rank a picture by its use before a read made it the latest.
    const std::uint64_t limit = diskLimit();
    auto directory = folder();
    auto files = listCachedFiles(directory);
    std::uint64_t total = 0;
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> byUse;
    for (const auto& [name, cached] : files) {
        total += cached.bytes;
        byUse.emplace_back(cached.used, name);
    }
    std::sort(byUse.begin(), byUse.end());
    for (const auto& [used, name] : byUse) {
        if (total <= limit)
            break;
        std::lock_guard lock(readers().mutex);
        if (readers().names.contains(name))
            continue;
        std::error_code error;
        std::filesystem::remove(directory / name, error);
        std::filesystem::remove(metadataPath(directory / name), error);
        total -= files[name].bytes;
    }
}

} // namespace kit

#include "kit/services/ImageCache.h"

#include "kit/base/AppFolders.h"
#include "kit/base/FileStore.h"
#include "kit/base/Json.h"
#include "kit/base/MainThread.h"
#include "kit/base/Md5.h"
#include "kit/base/Value.h"

namespace kit {

namespace {

std::filesystem::path metadataPath(const std::filesystem::path& picture)
{
    auto path = picture;
    path += ".meta";
    return path;
}

} // namespace

std::optional<ImageCache::Entry> ImageCache::memoryEntry(const std::string& url)
{
    KIT_ASSERT_MAIN_THREAD();
    auto it = m_slots.find(url);
    if (it == m_slots.end())
        return std::nullopt;
    m_recency.splice(m_recency.begin(), m_recency, it->second.recency);
    return it->second.entry;
}

void ImageCache::storeInMemory(const std::string& url, Entry entry)
{
    KIT_ASSERT_MAIN_THREAD();
    if (auto it = m_slots.find(url); it != m_slots.end()) {
        m_cost -= it->second.cost;
        m_recency.erase(it->second.recency);
        m_slots.erase(it);
    }
    std::size_t cost = static_cast<std::size_t>(entry.image.pixelWidth()) * static_cast<std::size_t>(entry.image.pixelHeight()) * 4;
    m_recency.push_front(url);
    m_slots.emplace(url, Slot { std::move(entry), cost, m_recency.begin() });
    m_cost += cost;
    evict();
}

void ImageCache::evict()
{
    // The newest picture stays even when it alone is over the limit.
    while (m_cost > kMemoryLimit && m_recency.size() > 1) {
        auto it = m_slots.find(m_recency.back());
        m_cost -= it->second.cost;
        m_slots.erase(it);
        m_recency.pop_back();
    }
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
    auto path = folder() / fileName(url);
    auto picture = FileStore::read(path);
    if (picture.status != FileStore::Status::Ok || picture.bytes.empty())
        return std::nullopt;
    DiskEntry entry { std::move(picture.bytes), {} };
    auto metadata = FileStore::read(metadataPath(path));
    if (auto value = Json::parse(metadata.bytes); value && value->isDictionary()) {
        entry.validators.etag = (*value)["etag"].stringValue();
        entry.validators.lastModified = (*value)["lastModified"].stringValue();
    }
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
    return FileStore::writeAtomically(path, entry.bytes) && FileStore::writeAtomically(metadataPath(path), Json::write(metadata));
}

void ImageCache::clearDisk()
{
    FileStore::removeRecursively(folder());
}

} // namespace kit

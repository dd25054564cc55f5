#pragma once

#include "kit/ui/Image.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kit {

// The server's caching headers for a picture, sent back when asking whether it changed.
struct ImageValidators {
    std::string etag;
    std::string lastModified;

    bool isEmpty() const { return etag.empty() && lastModified.empty(); }
};

// The pixels a view asks a picture to cover (its size on the screen); zero sides ask for the
// picture's own size.
struct PixelCover {
    int width { 0 };
    int height { 0 };

    friend bool operator==(const PixelCover&, const PixelCover&) = default;
};

// The pictures the image loader has had: decoded in memory, one copy per address and size asked
// for (the least recently used go first once their pixels pass a limit), and as the bytes the
// server sent in the caches folder, one file per URL named by the MD5 of the URL, beside a small
// JSON file of its caching headers. The folder is kept under a byte limit: the least recently
// read or written files go first, never one being read.
class ImageCache {
public:
    struct Entry {
        Image image;
        ImageValidators validators;
    };
    struct DiskEntry {
        std::string bytes;
        ImageValidators validators;
    };

    // Main thread.
    std::optional<Entry> memoryEntry(const std::string& url, PixelCover cover = {});
    void storeInMemory(const std::string& url, PixelCover cover, Entry entry);
    // Every size of the address's picture (the server sent another).
    void forgetInMemory(const std::string& url);
    void clearMemory();

    // Any thread; whole files written atomically. A read counts as a use of the file.
    static std::optional<DiskEntry> readDisk(const std::string& url);
    // Also trims the folder soon.
    static bool writeDisk(const std::string& url, const DiskEntry& entry);
    static void clearDisk();
    static std::filesystem::path folder();
    static std::string fileName(std::string_view url);

    // Trims the folder down to the limit on the global queue; calls that come while one trim
    // waits to run share it.
    static void trimDiskSoon();
    static std::uint64_t diskLimit();
    // Tests set a small limit; the change applies from the next trim.
    static void setDiskLimit(std::uint64_t bytes);

    static constexpr std::size_t kMemoryLimit = 48 * 1024 * 1024;
    static constexpr std::uint64_t kDiskLimit = 128 * 1024 * 1024;

private:
    struct Slot {
        std::string url;
        Entry entry;
        std::size_t cost { 0 };
        std::list<std::string>::iterator recency;
    };
    static std::string memoryKey(const std::string& url, PixelCover cover);
    void remove(std::unordered_map<std::string, Slot>::iterator slot);
    void evict();
    static void trimDisk();

    std::unordered_map<std::string, Slot> m_slots;
    // Keys, most recently used first.
    std::list<std::string> m_recency;
    std::size_t m_cost { 0 };
};

} // namespace kit

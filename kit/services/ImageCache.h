#pragma once

#include "kit/ui/Image.h"

#include <cstddef>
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

// The pictures the image loader has had: decoded in memory (the least recently used go first
// once their pixels pass a limit) and as the bytes the server sent in the caches folder, one file
// per URL named by the MD5 of the URL, beside a small JSON file of its caching headers.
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
    std::optional<Entry> memoryEntry(const std::string& url);
    void storeInMemory(const std::string& url, Entry entry);
    void clearMemory();

    // Any thread; whole files written atomically.
    static std::optional<DiskEntry> readDisk(const std::string& url);
    static bool writeDisk(const std::string& url, const DiskEntry& entry);
    static void clearDisk();
    static std::filesystem::path folder();
    static std::string fileName(std::string_view url);

    static constexpr std::size_t kMemoryLimit = 48 * 1024 * 1024;

private:
    struct Slot {
        Entry entry;
        std::size_t cost { 0 };
        std::list<std::string>::iterator recency;
    };
    void evict();

    std::unordered_map<std::string, Slot> m_slots;
    // Most recently used first.
    std::list<std::string> m_recency;
    std::size_t m_cost { 0 };
};

} // namespace kit

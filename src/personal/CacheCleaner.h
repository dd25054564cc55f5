#pragma once

#include <functional>
#include <vector>

class RecordStore;

// Clears the app's caches folder, as the settings page's "清空缓存" does: first every download is
// stopped without a word (no failure, no record update), then every entry at the top of the caches
// folder goes, folders with their contents: the download records and episode files, the watch
// history, the messages, the search history, the saved lists and the picture cache. Links are
// removed, never followed, and nothing outside the caches folder is touched: the user defaults and
// settings stay. The record files' locks are held while they go, so a write under way ends first
// and none lands half-way. An entry that cannot be removed is skipped.
//
// Called on the main thread: the downloads stop and every record store forgets its records there, at
// once (every page reads none from then on); the folder is removed on a background queue, and
// `done` runs on the main thread once it is. A record changed meanwhile is written after the removal.
class CacheCleaner {
public:
    CacheCleaner() = delete;

    static void clearCaches(std::function<void()> done = {});

private:
    static void stopDownloads();
    static void removeCachesEntries(const std::vector<RecordStore*>& stores);
};

#pragma once

// Clears the app's caches folder, as the settings page's "清空缓存" does: first every download is
// stopped without a word (no failure, no record update), then every entry at the top of the caches
// folder goes, folders with their contents: the download records and episode files, the watch
// history, the messages, the search history, the saved lists and the picture cache. Links are
// removed, never followed, and nothing outside the caches folder is touched: the user defaults and
// settings stay. The record files' locks are held while they go, so a write under way ends first
// and none lands half-way. An entry that cannot be removed is skipped. Main thread.
class CacheCleaner {
public:
    CacheCleaner() = delete;

    static void clearCaches();

private:
    static void stopDownloads();
    static void removeCachesEntries();
};

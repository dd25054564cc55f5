#include "src/personal/CacheCleaner.h"

#include "kit/base/AppFolders.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/MainThread.h"
#include "kit/base/PathLock.h"
#include "kit/base/RunLoop.h"
#include "src/offline/DownLoadManage.h"
#include "src/store/FileManage.h"
#include "src/store/RecordStore.h"

#include <filesystem>
#include <list>
#include <string>
#include <system_error>
#include <vector>

void CacheCleaner::clearCaches(std::function<void()> done)
{
    KIT_ASSERT_MAIN_THREAD();
    stopDownloads();
    // The records are gone for every page from now on; the stores write again once the folder is.
    std::vector<RecordStore*> stores = RecordStore::all();
    for (RecordStore* store : stores)
        store->forgetAndHold();
    kit::DispatchQueue::global().async([stores, done = std::move(done)] {
        removeCachesEntries(stores);
        for (RecordStore* store : stores)
            store->release();
        if (done)
            kit::RunLoop::main().post(done);
    });
}

// Once a transfer's cancel returns, its worker writes and renames nothing more and nothing of it is
// reported, so no episode file and no record comes back after the folder is gone. One that had
// already ended removes its files when its end is reported, and changes no record.
void CacheCleaner::stopDownloads()
{
    auto& manager = DownLoadManage::DefaultManage();
    auto queue = manager.netWorkQueue();
    if (!queue)
        return;
    for (const auto& transfer : queue->transfers()) {
        if (queue->cancel(transfer) == kit::FileDownloader::CancelOutcome::AlreadyEnded)
            manager.discardWhenEnded(*transfer);
    }
}

// The record files' locks are held while they go, so a write under way (another process's too)
// ends first and none lands half-way.
void CacheCleaner::removeCachesEntries(const std::vector<RecordStore*>& stores)
{
    std::list<kit::PathLock> locks;
    for (RecordStore* store : stores)
        locks.emplace_back(store->path());

    const std::filesystem::path caches = kit::AppFolders::caches();
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(caches, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        entries.push_back(it->path());
    for (const auto& entry : entries)
        FileManage::deleteFile(entry);
}

#include "src/personal/CacheCleaner.h"

#include "kit/base/AppFolders.h"
#include "kit/base/MainThread.h"
#include "kit/base/PathLock.h"
#include "src/offline/DownLoadManage.h"
#include "src/store/FileManage.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/store/KSBHistoryRecord.h"
#include "src/store/KSBMessageRecord.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

void CacheCleaner::clearCaches()
{
    KIT_ASSERT_MAIN_THREAD();
    stopDownloads();
    removeCachesEntries();
}

// Once a transfer's cancel returns, its worker writes and renames nothing more and nothing of it is
// reported, so no episode file and no record comes back after the folder is gone.
void CacheCleaner::stopDownloads()
{
    auto queue = DownLoadManage::DefaultManage().netWorkQueue();
    if (!queue)
        return;
    for (const auto& transfer : queue->transfers())
        queue->cancel(transfer);
}

void CacheCleaner::removeCachesEntries()
{
    const std::filesystem::path caches = kit::AppFolders::caches();
    kit::PathLock downloads(caches / std::string(KSBDownloadRecord::fileName));
    kit::PathLock history(caches / std::string(KSBHistoryRecord::fileName));
    kit::PathLock messages(caches / std::string(KSBMessageRecord::fileName));

    std::vector<std::filesystem::path> entries;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(caches, error); !error && it != std::filesystem::directory_iterator();
         it.increment(error))
        entries.push_back(it->path());
    for (const auto& entry : entries)
        FileManage::deleteFile(entry);
}

#pragma once

#include "src/offline/KSBDownloadKey.h"

// The page that shows downloads as they run: the offline-cache page while it, or a page it pushed,
// is on screen. Every report comes on the main thread with the transfer's key first.
class DownLoadManageDelegate {
public:
    virtual ~DownLoadManageDelegate() = default;

    // The response arrived and the record's "HaveLoad" and "TotalFileSize" are stored.
    virtual void BeforeDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey& key) = 0;
    // The transfer ended with the file in place; failFlag when its body was too short to be a video
    // (the record is then stored as failed and not queued, and the finished file is gone).
    virtual void AfterDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey& key, bool failFlag) = 0;
    // Progress: the fraction of the file, its size so far and its total in bytes (bytes already on
    // disk before the transfer included); failFlag while the whole file looks shorter than 1000 bytes.
    virtual void DuringDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey& key, double progress,
        double currentFileSize, double totalFileSize, bool failFlag)
        = 0;
    // The transfer failed, or was cancelled with reports.
    virtual void FailDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey& key) = 0;
};

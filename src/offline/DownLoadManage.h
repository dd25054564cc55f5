#pragma once

#include "kit/base/NeverDestroyed.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "kit/net/FileDownloader.h"
#include "kit/net/NetworkStatus.h"
#include "src/offline/DownLoadManageDelegate.h"
#include "src/offline/FailMineManageDelegate.h"
#include "src/offline/KSBDownloadKey.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The download manager: one transfer queue for the whole run, fetching one episode at a time into
// "DownLoad/<Id>.mp4" in the caches folder, resuming from "DownLoad/temp/<Id>.mp4.temp".
//
// The intake (addToCurrentLoadListByDic) stores a record queued and queues its transfer; a record for
// an episode whose transfer is already running or waiting is stored but starts no second one. The
// transfers' outcomes go into the records ("HaveLoad" and "TotalFileSize" when the response comes,
// "IsFail" and "IsDownLoad" when it ends) through the file's RecordStore, which writes them off the
// main thread, and then to the delegate, in the order they happened. A finished body shorter than 1000 bytes (the
// whole file, not only what the last response added) is an error page: the record is marked failed
// and not queued and the file is deleted. A failure while the network is unreachable goes to the
// minedelegate, which remembers the episode for when Wi-Fi returns. A failure of the disk (a full
// one) marks the record failed and shows its text as the error toast; when the disk refuses the
// record's write as well, the mark stays in the records and is written with their next write.
//
// The transfer callbacks, the delegates and the figures of each transfer belong to the main thread;
// the intake and startDownLoadFileByDictionary may be called from any thread.
class DownLoadManage {
public:
    // The one manager, made on first use from any thread; it lives for the whole run. A reset of
    // the process state cancels its transfers silently and forgets its queue and delegates.
    static DownLoadManage& DefaultManage();

    // Creates the queue when there is none. Safe from any thread: the personal page's load and the
    // launch resume's first record may ask at the same moment, and one queue comes of it.
    void createQuue();
    // Empty until createQuue. Its transfers carry their key under "bookID" in their info.
    std::shared_ptr<kit::FileDownloader> netWorkQueue() const;

    std::shared_ptr<DownLoadManageDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<DownLoadManageDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<FailMineManageDelegate> minedelegate() const { return m_minedelegate.lock(); }
    void setMinedelegate(std::weak_ptr<FailMineManageDelegate> delegate) { m_minedelegate = std::move(delegate); }

    // Queues one record: marks a copy queued, stores it in place of the record with its "Id" (else at
    // the end), computes its key from the stored list and starts its transfer. A record whose id names
    // no file is dropped. `queued` runs on the main thread once the record is stored, with its key, or
    // with nothing when the record was not stored.
    void addToCurrentLoadListByDic(kit::Value record,
        std::function<void(const std::optional<KSBDownloadKey>&)> queued = {});
    // Adds the record's transfer to the queue under the key (creating the download folders); nothing
    // when the record's id names no file. The record's address is taken against the servers of the
    // settings now (ServerHosts): one an earlier run made goes to where its server is now. Any
    // thread.
    void startDownLoadFileByDictionary(const kit::Value& record, const KSBDownloadKey& key);
    // Whether a transfer for the episode is running or waiting.
    bool hasTransferFor(std::string_view idText) const;
    // Main thread. For a transfer of a removed episode whose cancel came too late (it had already
    // ended): its end, when reported, removes its finished and partial files and touches no record
    // and no page, as if the cancel had come in time.
    void discardWhenEnded(const kit::DownloadTransfer& transfer);

    // The reachability of the outside probe host, answered at once without looking anything up.
    static kit::NetworkStatus probeReachability();
    // The whole file's size from an "auto_rate" header: what stands between "filesize=" and a later
    // ", original_rate", when it is a whole number of bytes no size field exceeds (nothing for "-5",
    // "12abc", "" or thirty digits).
    static std::optional<std::int64_t> totalSizeFromAutoRate(std::string_view autoRate);

    // The whole-file length under which a finished body counts as an error page.
    static constexpr std::int64_t kShortBodyBytes = 1000;

private:
    // The figures of one transfer, from its response headers on. Main thread.
    struct Figures {
        double fileLenth { 0 };              // the response's Content-Length, 0 when absent
        std::int64_t haveLoad { 0 };         // bytes on disk that the response goes on from
        double fileSiz { 0 };                // the whole file's size
        std::int64_t DidDownLoadLenth { 0 }; // the file's size so far
        bool announced { false };            // the delegate has been told the response came
    };

    friend class kit::NeverDestroyed<DownLoadManage>;
    DownLoadManage() = default;
    void reset();
    void connect(kit::FileDownloader& queue);
    void responseHeaders(kit::DownloadTransfer& transfer, const kit::HttpHeaders& headers);
    void bytesReceived(kit::DownloadTransfer& transfer, std::int64_t increment);
    void finished(kit::DownloadTransfer& transfer);
    void failed(kit::DownloadTransfer& transfer, const kit::HttpError& error);
    void reportProgress(const KSBDownloadKey& key, const Figures& figures);
    bool hasOtherTransferFor(const kit::DownloadTransfer& transfer) const;
    bool discarded(const kit::DownloadTransfer& transfer);
    // Whether a transfer other than `except` runs or waits for the episode; those that left the queue
    // are dropped from m_queued on the way.
    bool hasQueuedTransfer(std::string_view idText, const kit::DownloadTransfer* except) const;
    void takeIn();

    // A record on its way into the list, and whom to tell its key.
    struct Intake {
        kit::Value record;
        std::function<void(std::optional<KSBDownloadKey>)> report;
    };

    mutable std::mutex m_mutex;
    std::shared_ptr<kit::FileDownloader> m_netWorkQueue;
    std::weak_ptr<DownLoadManageDelegate> m_delegate;
    std::weak_ptr<FailMineManageDelegate> m_minedelegate;
    std::map<std::uint64_t, Figures> m_figures;
    std::set<std::uint64_t> m_discarded; // transfer ids, main thread
    std::vector<Intake> m_intakes;       // under m_mutex
    // While the launch still reads the list: the intake waits for it (main thread).
    kit::NotificationCenter::Observation m_waitingForList;
    // The transfers queued for each episode (by id text): whether an episode has one is a look-up,
    // not a pass over every transfer (thousands of them after a launch resume). Under m_mutex.
    mutable std::map<std::string, std::vector<std::weak_ptr<kit::DownloadTransfer>>, std::less<>> m_queued;
};

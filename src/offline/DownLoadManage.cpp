#include "src/offline/DownLoadManage.h"

#include "kit/base/AppFolders.h"
#include "kit/base/MainThread.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"
#include "kit/base/RunLoop.h"
#include "kit/net/ReachabilityMonitor.h"
#include "src/api/ServerHosts.h"
#include "src/offline/DownloadRecords.h"
#include "src/offline/EpisodeRowState.h"
#include "src/store/FileManage.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/widgets/KSBBaseViewController.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace {

KSBDownloadKey keyOf(const kit::DownloadTransfer& transfer)
{
    const kit::Value& key = transfer.info()[DownloadKey::kInfoKey];
    return key.isArray() ? *key.asArray() : KSBDownloadKey {};
}

std::string decimalBytes(std::int64_t bytes)
{
    return std::to_string(bytes);
}

std::string realBytes(double bytes)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", bytes);
    return text;
}

// Removes an episode's finished file unless it is a whole episode ("完成" on the offline pages): a
// failing transfer never takes a finished download with it.
void deleteShortFinishedFile(const kit::Value& id)
{
    auto finished = KSBDownloadRecord::finishedFilePath(id);
    if (finished && FileManage::fileSizeForPath(*finished) < EpisodeRowState::kCompleteBytes)
        FileManage::deleteFile(*finished);
}

void onMain(std::function<void()> work)
{
    kit::RunLoop::main().post(std::move(work));
}

} // namespace

DownLoadManage& DownLoadManage::DefaultManage()
{
    // The queue's transfers run on the network worker, which must not be waited for, nor outlived,
    // while the process ends.
    static kit::NeverDestroyed<DownLoadManage> manager;
    static DownLoadManage& tracked = kit::ProcessState::track(*manager, kit::ProcessState::Stage::StopWork,
        &DownLoadManage::reset);
    return tracked;
}

void DownLoadManage::reset()
{
    KIT_ASSERT_MAIN_THREAD();
    std::shared_ptr<kit::FileDownloader> queue;
    {
        std::lock_guard lock(m_mutex);
        queue = std::exchange(m_netWorkQueue, nullptr);
        // Their take-in was posted to the main loop, which the reset empties.
        m_intakes.clear();
        m_queued.clear();
    }
    if (queue) {
        for (auto& transfer : queue->transfers())
            queue->cancel(transfer);
    }
    m_figures.clear();
    // Transfer ids start again at 1 with the next queue: one of its transfers is no discarded one.
    m_discarded.clear();
    m_waitingForList = {};
    m_delegate.reset();
    m_minedelegate.reset();
}

void DownLoadManage::createQuue()
{
    std::lock_guard lock(m_mutex);
    if (m_netWorkQueue)
        return;
    m_netWorkQueue = kit::FileDownloader::create();
    connect(*m_netWorkQueue);
}

std::shared_ptr<kit::FileDownloader> DownLoadManage::netWorkQueue() const
{
    std::lock_guard lock(m_mutex);
    return m_netWorkQueue;
}

void DownLoadManage::connect(kit::FileDownloader& queue)
{
    queue.onResponseHeaders = [this](kit::DownloadTransfer& transfer, const kit::HttpHeaders& headers) {
        responseHeaders(transfer, headers);
    };
    queue.onBytesReceived = [this](kit::DownloadTransfer& transfer, std::int64_t increment) {
        bytesReceived(transfer, increment);
    };
    queue.onFinished = [this](kit::DownloadTransfer& transfer) { finished(transfer); };
    queue.onFailed = [this](kit::DownloadTransfer& transfer, const kit::HttpError& error) { failed(transfer, error); };
}

void DownLoadManage::addToCurrentLoadListByDic(kit::Value record,
    std::function<void(const std::optional<KSBDownloadKey>&)> queued)
{
    auto report = [queued](std::optional<KSBDownloadKey> key) {
        if (queued)
            onMain([queued, key] { queued(key); });
    };
    if (!record.isDictionary() || !KSBDownloadRecord::finishedFilePath(record[KSBDownloadRecord::Id])) {
        report(std::nullopt);
        return;
    }
    record.set(KSBDownloadRecord::IsDownLoad, true);
    createQuue();
    std::lock_guard lock(m_mutex);
    m_intakes.push_back({ std::move(record), std::move(report) });
    if (m_intakes.size() == 1)
        onMain([this] { takeIn(); });
}

// The records of one pass of the main loop go into the list together, and their keys come from the
// list as it then stands, worked out once (a thousand records resumed at launch are one change).
void DownLoadManage::takeIn()
{
    RecordStore& store = DownloadRecords::store();
    // The keys come from the list as read: while the launch still reads it, the records wait (more
    // join them meanwhile) and are taken in once it is read.
    if (!store.isRead()) {
        m_waitingForList = store.onRead([this] {
            m_waitingForList = {};
            takeIn();
        });
        return;
    }
    // Shared with the change, which keeps them until its write: never copied, posters and all.
    auto intakes = std::make_shared<std::vector<Intake>>();
    {
        std::lock_guard lock(m_mutex);
        intakes->swap(m_intakes);
    }
    store.change({ .edit =
                       [intakes](RecordList& records) {
                           for (const Intake& intake : *intakes)
                               FileManage::putRecord(records, intake.record);
                           return true;
                       },
        .whenDamaged = RecordFile::WhenDamaged::MoveAsideAndStart });
    DownloadRecords stored(store.records());
    for (const Intake& intake : *intakes) {
        const std::string idText = intake.record[KSBDownloadRecord::Id].decimalText();
        auto key = stored.keyOf(idText);
        // Merged with a transfer of the same episode already on its way.
        if (key && !hasTransferFor(idText))
            startDownLoadFileByDictionary(intake.record, *key);
        intake.report(key);
    }
}

void DownLoadManage::startDownLoadFileByDictionary(const kit::Value& record, const KSBDownloadKey& key)
{
    const kit::Value& id = record[KSBDownloadRecord::Id];
    auto finished = KSBDownloadRecord::finishedFilePath(id);
    auto partial = KSBDownloadRecord::partialFilePath(id);
    if (!finished || !partial)
        return;
    std::error_code ignored;
    std::filesystem::create_directories(kit::AppFolders::downloadsTemp(), ignored);
    createQuue();
    kit::Dictionary info;
    info.emplace(DownloadKey::kInfoKey, kit::Value(key));
    // A record made in an earlier run may name that run's server, which has moved since.
    auto url = ServerHosts::takenAgainstSettings(record[KSBDownloadRecord::URLString].stringValue());
    auto transfer = netWorkQueue()->enqueue({ std::move(url), *finished, *partial, kit::Value(std::move(info)) });
    std::lock_guard lock(m_mutex);
    m_queued[DownloadKey::idText(key)].push_back(transfer);
}

bool DownLoadManage::hasTransferFor(std::string_view idText) const
{
    return hasQueuedTransfer(idText, nullptr);
}

bool DownLoadManage::hasOtherTransferFor(const kit::DownloadTransfer& ended) const
{
    return hasQueuedTransfer(DownloadKey::idText(keyOf(ended)), &ended);
}

bool DownLoadManage::hasQueuedTransfer(std::string_view idText, const kit::DownloadTransfer* except) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_queued.find(idText);
    if (found == m_queued.end())
        return false;
    auto& transfers = found->second;
    std::erase_if(transfers, [this](const std::weak_ptr<kit::DownloadTransfer>& weak) {
        auto transfer = weak.lock();
        return !transfer || !m_netWorkQueue || !m_netWorkQueue->isQueued(*transfer);
    });
    const bool other = std::any_of(transfers.begin(), transfers.end(),
        [except](const std::weak_ptr<kit::DownloadTransfer>& weak) { return weak.lock().get() != except; });
    if (transfers.empty())
        m_queued.erase(found);
    return other;
}

void DownLoadManage::discardWhenEnded(const kit::DownloadTransfer& transfer)
{
    KIT_ASSERT_MAIN_THREAD();
    m_discarded.insert(transfer.id());
}

// Whether the transfer's end is to be dropped; if so its files go now, off the main thread in the
// downloads' disk order (the rename came after the delete that meant them). A download of the
// episode queued again meanwhile starts as this report arrives: the partial file is then its own.
bool DownLoadManage::discarded(const kit::DownloadTransfer& transfer)
{
    if (m_discarded.erase(transfer.id()) == 0)
        return false;
    m_figures.erase(transfer.id());
    std::vector<std::filesystem::path> files { transfer.destination() };
    if (!hasOtherTransferFor(transfer))
        files.push_back(transfer.partialPath());
    kit::FileDownloader::removeFiles(std::move(files));
    return true;
}

kit::NetworkStatus DownLoadManage::probeReachability()
{
    return kit::ReachabilityMonitor::currentStatus();
}

std::optional<std::int64_t> DownLoadManage::totalSizeFromAutoRate(std::string_view autoRate)
{
    constexpr std::string_view start = "filesize=";
    constexpr std::string_view end = ", original_rate";
    auto from = autoRate.find(start);
    if (from == std::string_view::npos)
        return std::nullopt;
    from += start.size();
    auto to = autoRate.find(end, from);
    if (to == std::string_view::npos)
        return std::nullopt;
    std::string_view digits = autoRate.substr(from, to - from);
    bool allDigits = !digits.empty()
        && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::int64_t size = 0;
    if (!allDigits || std::from_chars(digits.data(), digits.data() + digits.size(), size).ec != std::errc())
        return std::nullopt;
    return size;
}

void DownLoadManage::responseHeaders(kit::DownloadTransfer& transfer, const kit::HttpHeaders& headers)
{
    KIT_ASSERT_MAIN_THREAD();
    Figures& figures = m_figures[transfer.id()] = {};
    figures.haveLoad = transfer.resumedBytes();
    double contentLength = 0;
    if (auto text = headers.value("Content-Length"))
        std::from_chars(text->data(), text->data() + text->size(), contentLength);
    figures.fileLenth = contentLength;
    // The server's own figure wins, unless it is less than the bytes already on disk; otherwise the whole
    // file as the response tells it (a server that ignored the range starts the count from zero).
    auto autoRate = headers.value("auto_rate");
    auto declared = autoRate ? totalSizeFromAutoRate(*autoRate) : std::nullopt;
    if (declared && *declared >= figures.haveLoad)
        figures.fileSiz = static_cast<double>(*declared);
    else if (transfer.totalBytes() >= 0)
        figures.fileSiz = static_cast<double>(transfer.totalBytes());
    else
        figures.fileSiz = figures.fileLenth + static_cast<double>(figures.haveLoad);

    KSBDownloadKey key = keyOf(transfer);
    std::string haveLoad = decimalBytes(figures.haveLoad);
    std::string total = realBytes(figures.fileSiz);
    std::uint64_t transferId = transfer.id();
    DownloadRecords::store().change({ .edit = [key, haveLoad, total](RecordList& records) {
        return FileManage::setKeys(records, DownloadKey::idText(key),
            { { KSBDownloadRecord::HaveLoad, kit::Value(haveLoad) },
                { KSBDownloadRecord::TotalFileSize, kit::Value(total) } });
    } });
    onMain([this, key, transferId] {
        if (auto page = delegate())
            page->BeforeDownLoadManageDownLoadingByUserInfoArray(key);
        // Progress that came while the sizes were being stored.
        auto found = m_figures.find(transferId);
        if (found == m_figures.end() || found->second.announced)
            return;
        found->second.announced = true;
        if (found->second.DidDownLoadLenth > 0)
            reportProgress(key, found->second);
    });
}

void DownLoadManage::bytesReceived(kit::DownloadTransfer& transfer, std::int64_t increment)
{
    KIT_ASSERT_MAIN_THREAD();
    auto found = m_figures.find(transfer.id());
    if (found == m_figures.end())
        return;
    found->second.DidDownLoadLenth += increment;
    if (found->second.announced)
        reportProgress(keyOf(transfer), found->second);
}

void DownLoadManage::reportProgress(const KSBDownloadKey& key, const Figures& figures)
{
    auto page = delegate();
    if (!page)
        return;
    double current = static_cast<double>(figures.DidDownLoadLenth);
    double progress = figures.fileSiz > 0 ? current / figures.fileSiz : 0;
    page->DuringDownLoadManageDownLoadingByUserInfoArray(key, progress, current, figures.fileSiz,
        figures.fileSiz < static_cast<double>(kShortBodyBytes));
}

void DownLoadManage::finished(kit::DownloadTransfer& transfer)
{
    KIT_ASSERT_MAIN_THREAD();
    if (discarded(transfer))
        return;
    KSBDownloadKey key = keyOf(transfer);
    // The whole file judges, not only what the last response added.
    bool tooShort = transfer.receivedBytes() < kShortBodyBytes;
    bool keepQueued = hasOtherTransferFor(transfer);
    std::string id = DownloadKey::idText(key);
    FileManage::KeyValues marks { { KSBDownloadRecord::IsFail, kit::Value(KSBDownloadRecord::Success) } };
    if (tooShort) {
        deleteShortFinishedFile(kit::Value(id));
        marks = { { KSBDownloadRecord::IsFail, kit::Value(KSBDownloadRecord::Fail) } };
        if (!keepQueued)
            marks.emplace_back(KSBDownloadRecord::IsDownLoad, kit::Value(false));
    }
    DownloadRecords::store().change(
        { .edit = [id, marks](RecordList& records) { return FileManage::setKeys(records, id, marks); } });
    onMain([this, key, tooShort, transferId = transfer.id()] {
        m_figures.erase(transferId);
        if (auto page = delegate())
            page->AfterDownLoadManageDownLoadingByUserInfoArray(key, tooShort);
    });
}

void DownLoadManage::failed(kit::DownloadTransfer& transfer, const kit::HttpError& error)
{
    KIT_ASSERT_MAIN_THREAD();
    if (discarded(transfer))
        return;
    KSBDownloadKey key = keyOf(transfer);
    // A disk that failed is told to the user, whatever the network does.
    bool diskFailed = error.code == kit::HttpError::Code::DiskFull || error.code == kit::HttpError::Code::WriteFailed;
    bool reachable = diskFailed || probeReachability() != kit::NetworkStatus::None;
    bool keepQueued = hasOtherTransferFor(transfer);
    std::string id = DownloadKey::idText(key);
    FileManage::KeyValues marks;
    if (reachable) {
        deleteShortFinishedFile(kit::Value(id));
        marks.emplace_back(KSBDownloadRecord::IsFail, kit::Value(KSBDownloadRecord::Fail));
    }
    if (!keepQueued)
        marks.emplace_back(KSBDownloadRecord::IsDownLoad, kit::Value(false));
    if (!marks.empty())
        DownloadRecords::store().change(
            { .edit = [id, marks](RecordList& records) { return FileManage::setKeys(records, id, marks); } });
    onMain([this, key, reachable, diskFailed, text = error.description, transferId = transfer.id()] {
        m_figures.erase(transferId);
        if (diskFailed)
            KSBBaseViewController::showError(text);
        if (auto page = delegate())
            page->FailDownLoadManageDownLoadingByUserInfoArray(key);
        if (reachable)
            return;
        if (auto page = minedelegate())
            page->FailMineLoadingByUserInfoArray(key);
    });
}

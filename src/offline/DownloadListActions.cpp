#include "src/offline/DownloadListActions.h"

#include "kit/base/AppFolders.h"
#include "kit/net/FileDownloader.h"
#include "src/model/KSBVideoDetailListSingleModel.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/model/VideoTypeModel.h"
#include "src/offline/DownLoadManage.h"
#include "src/offline/DownloadRecords.h"
#include "src/offline/EpisodeRowState.h"
#include "src/offline/KSBDownloadKey.h"
#include "src/offline/OffLineTableViewCell.h"
#include "src/playback/PlayViewController.h"
#include "src/store/FileManage.h"
#include "src/store/KSBDownloadRecord.h"

#include <algorithm>

namespace DownloadListActions {

namespace {

std::string idOf(const kit::DownloadTransfer& transfer)
{
    const kit::Array* key = transfer.info()[DownloadKey::kInfoKey].asArray();
    return key ? DownloadKey::idText(*key) : std::string();
}

std::vector<std::shared_ptr<kit::DownloadTransfer>> queuedTransfers()
{
    auto queue = DownLoadManage::DefaultManage().netWorkQueue();
    return queue ? queue->transfers() : std::vector<std::shared_ptr<kit::DownloadTransfer>>();
}

using CancelOutcome = kit::FileDownloader::CancelOutcome;

CancelOutcome cancel(const std::shared_ptr<kit::DownloadTransfer>& transfer)
{
    auto queue = DownLoadManage::DefaultManage().netWorkQueue();
    return queue ? queue->cancel(transfer) : CancelOutcome::NotQueued;
}

// The files of the episodes as the cancelled transfers leave them go off the main thread, in the
// downloads' own disk order: a download of one of these episodes queued afterwards, while the
// records are still being written, starts from nothing and keeps what it makes.
void deleteEpisodeFiles(const std::vector<kit::Value>& records)
{
    std::vector<std::filesystem::path> files;
    for (const kit::Value& record : records) {
        const kit::Value& id = record[KSBDownloadRecord::Id];
        for (auto path : { KSBDownloadRecord::finishedFilePath(id), KSBDownloadRecord::partialFilePath(id) })
            if (path)
                files.push_back(std::move(*path));
    }
    kit::FileDownloader::removeFiles(std::move(files));
}

// Cancels every transfer without reports and answers, in queue order, the ids of those whose record
// was marked queued. A transfer that had already ended reports its own end and is not queued again;
// when its episode is among the `picked` for the delete, its end removes its files.
std::vector<std::string> stopQueueRemembering(const std::function<bool(const kit::Value& record)>& picked)
{
    std::vector<std::string> queued;
    const auto records = DownloadRecords::store().records();
    for (const auto& transfer : queuedTransfers()) {
        const std::string id = idOf(*transfer);
        auto record = std::find_if(records->begin(), records->end(),
            [&id](const kit::Value& candidate) { return candidate[KSBDownloadRecord::Id].decimalText() == id; });
        bool known = !id.empty() && record != records->end();
        if (cancel(transfer) == CancelOutcome::AlreadyEnded) {
            if (known && picked(*record))
                DownLoadManage::DefaultManage().discardWhenEnded(*transfer);
        } else if (known && (*record)[KSBDownloadRecord::IsDownLoad].boolValue()) {
            queued.push_back(id);
        }
    }
    return queued;
}

void removeRecords(const std::function<bool(const kit::Value& record)>& picked)
{
    RecordStore& store = DownloadRecords::store();
    std::vector<kit::Value> removed;
    for (const kit::Value& record : store.records())
        if (picked(record))
            removed.push_back(record);
    if (removed.empty())
        return;
    store.change({ .edit = [picked](RecordList& records) { return !records.extract(picked).empty(); } });
    // The transfers were cancelled before: nothing more is written to these files.
    deleteEpisodeFiles(removed);
}

// Of the records now in the file, those whose id is among `ids`, in the order of `ids`, leaving out
// any `picked` for the delete.
std::vector<kit::Value> survivors(const std::vector<std::string>& ids,
    const std::function<bool(const kit::Value& record)>& picked)
{
    const auto records = DownloadRecords::store().records();
    std::vector<kit::Value> left;
    for (const std::string& id : ids)
        for (const kit::Value& record : *records)
            if (record[KSBDownloadRecord::Id].decimalText() == id && !picked(record))
                left.push_back(record);
    return left;
}

// What stopping an episode's transfers came to.
struct Stopped {
    int cancelled { 0 };
    bool alreadyEnded { false }; // one had ended: its own report tells how the episode ends
};

Stopped cancelTransfersOf(std::string_view idText)
{
    Stopped stopped;
    for (const auto& transfer : queuedTransfers())
        if (idOf(*transfer) == idText) {
            auto outcome = cancel(transfer);
            stopped.cancelled += outcome == CancelOutcome::Cancelled ? 1 : 0;
            stopped.alreadyEnded = stopped.alreadyEnded || outcome == CancelOutcome::AlreadyEnded;
        }
    return stopped;
}

void showWaiting(OffLineTableViewCell& cell)
{
    cell.loadLabel()->setText(EpisodeRowState::kWaitingText);
    cell.setLoadButtonImage(EpisodeRowState::kWaitingImage);
}

void showPaused(OffLineTableViewCell& cell)
{
    cell.loadLabel()->setText(EpisodeRowState::kPausedText);
    cell.setLoadButtonImage(EpisodeRowState::kPausedImage);
}

} // namespace

std::filesystem::path recordFilePath()
{
    return kit::AppFolders::caches() / KSBDownloadRecord::fileName;
}

void deleteRecords(std::string_view field, const std::vector<std::string>& texts,
    const std::function<void(const kit::Value& record)>& requeue)
{
    if (texts.empty())
        return;
    auto picked = [field, &texts](const kit::Value& record) {
        return std::find(texts.begin(), texts.end(), record[field].decimalText()) != texts.end();
    };
    std::vector<std::string> stopped = stopQueueRemembering(picked);
    removeRecords(picked);
    for (const kit::Value& record : survivors(stopped, picked))
        requeue(record);
}

void stopOrContinue(const kit::Value& record, OffLineTableViewCell& cell, Requeues requeues,
    const std::function<void(const kit::Value& record)>& requeue)
{
    const std::string label = cell.loadLabel()->text();
    bool queued = false;
    if (label == EpisodeRowState::kPausedText
        || (requeues == Requeues::PausedAndFailed && label == EpisodeRowState::kFailedText)) {
        requeue(record);
        showWaiting(cell);
        queued = true;
    } else if (label == EpisodeRowState::kLoadingText || label == EpisodeRowState::kWaitingText) {
        Stopped stopped = cancelTransfersOf(record[KSBDownloadRecord::Id].decimalText());
        // Too late to pause: the transfer's own report marks the record and the row ("完成" for a
        // whole file).
        if (stopped.alreadyEnded)
            return;
        if (stopped.cancelled > 0)
            showPaused(cell);
    }
    FileManage::updateTheDictonary(record[KSBDownloadRecord::Id].decimalText(), recordFilePath(),
        KSBDownloadRecord::IsDownLoad, kit::Value(queued));
}

std::shared_ptr<PlayViewController> playPage(const kit::Value& record, bool withVideoType)
{
    namespace Key = KSBDownloadRecord;
    auto model = std::make_shared<KSBVideoInfoModel>();
    model->setMovieId(record[Key::movieId]);
    model->setCanSave(record[Key::CanSave].boolValue());
    model->setThirdType(record[Key::thirdType]);
    model->setName(record[Key::Name]);

    auto page = std::make_shared<PlayViewController>();
    page->setCurrentLoadNumber(record[Key::whichNum].integerValue() - 1);
    if (const kit::Data* picture = record[Key::Picture].asData())
        page->setImagedata(*picture);
    auto finished = Key::finishedFilePath(record[Key::Id]);
    std::error_code error;
    if (finished && std::filesystem::is_regular_file(*finished, error)) {
        auto episode = std::make_shared<KSBVideoDetailListSingleModel>();
        episode->setId(record[Key::Id]);
        page->setSingletype(episode);
        page->setIsFromOffLine(true);
    } else {
        if (withVideoType) {
            auto category = std::make_shared<VideoTypeModel>();
            category->setDataVideoType(record["VideoType"]);
            model->setVideoType(category);
        }
        page->setNotFinishLoad(true);
    }
    page->setModel(model);
    return page;
}

void showProgress(OffLineTableViewCell& cell, double progress, double currentBytes, double totalBytes)
{
    cell.loadProgressView()->setProgress(progress);
    cell.fileSizeLabel()->setText(EpisodeRowState::sizeText(currentBytes, totalBytes));
    cell.loadLabel()->setText(EpisodeRowState::kLoadingText);
    cell.setLoadButtonImage(EpisodeRowState::kLoadingImage);
}

void showFinished(OffLineTableViewCell& cell, bool failFlag)
{
    if (failFlag) {
        cell.loadLabel()->setText(EpisodeRowState::kFailedText);
        cell.loadProgressView()->setProgress(0);
        cell.setLoadButtonImage(EpisodeRowState::kPausedImage);
        return;
    }
    cell.loadLabel()->setText(EpisodeRowState::kFinishedText);
    cell.loadProgressView()->setHidden(true);
    cell.loadButton()->setHidden(true);
}

void showFailed(OffLineTableViewCell& cell, bool reachable)
{
    if (reachable) {
        cell.loadLabel()->setText(EpisodeRowState::kFailedText);
        cell.loadProgressView()->setProgress(0);
    } else {
        cell.loadLabel()->setText(EpisodeRowState::kPausedText);
    }
    cell.setLoadButtonImage(EpisodeRowState::kPausedImage);
}

} // namespace DownloadListActions

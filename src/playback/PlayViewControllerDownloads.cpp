// The play page's download requests: the picker of the cache button, one download record per
// chosen episode posted as "SendUrl", and the page's two looks into the download list.

#include "src/playback/PlayViewController.h"

#include "kit/base/AppFolders.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "src/api/NSStringKSB.h"
#include "src/app/AppDelegate.h"
#include "src/playback/EpisodeDownload.h"
#include "src/playback/KSBMultipleChoiceView.h"
#include "src/playback/PosterFetch.h"
#include "src/store/FileManage.h"
#include "src/store/RecordStore.h"
#include "src/store/KSBDownloadRecord.h"

#include <algorithm>

namespace {

std::filesystem::path downloadListPath()
{
    return kit::AppFolders::caches() / KSBDownloadRecord::fileName;
}

} // namespace

// What a pass requests: the episodes before the first that cannot be requested, each with the
// address to download (direct) or to resolve (complex).
struct PlayViewController::DownloadPlan {
    struct Item {
        std::shared_ptr<Episode> episode;
        std::string row;
        std::string url;
        bool complex { false };
    };
    std::vector<Item> items;
    bool failed { false };
    bool anyChosen { false };
};

void PlayViewController::cacheClick(kit::Button&)
{
    m_haveCacheArray = std::make_shared<std::vector<std::string>>(readCacheFileFromId(m_model->movieId()));
    m_multipleChoiceView = KSBMultipleChoiceView::make(view()->frame(), m_urlArray, m_isVariety);
    m_multipleChoiceView->setHaveCacheArray(m_haveCacheArray);
    m_multipleChoiceView->setDelegate(std::weak_ptr<KSBMultipleChoiceViewDelegate>(self()));
    m_multipleChoiceView->showMultipleChoiceView(*view());
}

void PlayViewController::KSBMultipleChoiceViewSelectDataArrayWithArrayWitchNumber(KSBMultipleChoiceView&,
    const EpisodeList& episodes, const std::vector<std::string>& rows)
{
    LoadSingleVideoFromSelectDataArrayWithArrayWitchNumber(episodes, rows);
}

void PlayViewController::LoadSingleVideoFromSelectDataArrayWithArrayWitchNumber(const EpisodeList& episodes,
    const std::vector<std::string>& rows)
{
    DownloadPlan plan = planDownloads(episodes, rows);
    const bool carriedPoster = m_isFromOffLine || m_isFromRecent || m_notFinishLoad;
    if (plan.items.empty() || carriedPoster || stringIsNullOrEmpty(m_model->Picture())) {
        postDownloads(plan, carriedPoster ? m_imagedata : std::nullopt);
        return;
    }
    // The poster is read once for the pass, away from the main thread; the records go out once it
    // is in (or known to be missing). The page travels on into the main-thread post rather than
    // being copied, so its last reference never drops on the worker, where its views may not go.
    kit::DispatchQueue::global().async([page = self(), plan = std::move(plan), picture = m_model->Picture()]() mutable {
        auto poster = PosterFetch::fetch(picture);
        kit::RunLoop::main().post([page = std::move(page), plan = std::move(plan), poster = std::move(poster)] {
            page->postDownloads(plan, poster);
        });
    });
}

PlayViewController::DownloadPlan PlayViewController::planDownloads(const EpisodeList& episodes,
    const std::vector<std::string>& rows) const
{
    DownloadPlan plan;
    plan.anyChosen = !episodes.empty();
    for (std::size_t k = 0; k < episodes.size() && k < rows.size(); ++k) {
        const auto& episode = episodes[k];
        auto source = episode ? EpisodeDownload::firstValidSource(*episode) : nullptr;
        // An episode whose id cannot name a file can never be played from one.
        if (!source || m_playError || !KSBDownloadRecord::finishedFilePath(episode->Id())) {
            plan.failed = true;
            return plan;
        }
        const std::string url = source->VideoUrl().stringValue();
        if (isComplexUrl(url)) {
            plan.items.push_back({ episode, rows[k], url, true });
            continue;
        }
        auto rewritten = NSStringKSB::judgeNSStringUrl(url);
        if (!rewritten) {
            plan.failed = true;
            return plan;
        }
        plan.items.push_back({ episode, rows[k], *rewritten, false });
    }
    return plan;
}

void PlayViewController::postDownloads(const DownloadPlan& plan, const std::optional<kit::Data>& poster)
{
    auto page = self();
    for (const auto& item : plan.items) {
        if (!item.complex) {
            kit::NotificationCenter::defaultCenter().post(AppDelegate::kSendUrl, this,
                downloadRecord(*item.episode, item.row, item.url, false, poster));
            continue;
        }
        dealWithUrlWithIdWithUrlWithDownLoadFinishWithStepWithDataWithBlock(item.episode->Id(), item.url, false, "", "",
            [page, item, poster](const std::string& resolved) {
                kit::NotificationCenter::defaultCenter().post(AppDelegate::kSendUrl, page.get(),
                    page->downloadRecord(*item.episode, item.row, resolved, true, poster));
            });
    }
    if (plan.failed || plan.anyChosen) {
        std::weak_ptr<PlayViewController> weakPage = page;
        const bool failed = plan.failed;
        kit::RunLoop::main().post([weakPage, failed] {
            if (auto page = weakPage.lock())
                page->loadShowErrorOrNot(failed);
        });
    }
}

kit::Value PlayViewController::downloadRecord(const Episode& episode, const std::string& row, const std::string& url,
    bool complex, const std::optional<kit::Data>& poster) const
{
    EpisodeDownload::Series series {
        .movieId = m_model->movieId(),
        .Name = m_model->Name(),
        .thirdType = m_model->ThirdType(),
        .CanSave = m_model->CanSave(),
        .VideoTypeName = m_dataResult && m_dataResult->VideoType() ? m_dataResult->VideoType()->Name() : kit::Value(),
        .TotalNum = static_cast<std::int64_t>(m_urlArray.size()),
        .Picture = poster,
    };
    return EpisodeDownload::record(series, episode, kit::Value(row).integerValue(), url, complex);
}

void PlayViewController::loadShowErrorOrNot(bool error)
{
    if (error)
        showError("无法下载");
    else
        showSuccess("已加入下载");
}

std::vector<std::string> PlayViewController::readCacheFileFromId(const kit::Value& movieId)
{
    std::vector<std::string> ids;
    const std::string wanted = movieId.decimalText();
    for (const kit::Value& record : *RecordStore::at(downloadListPath()).records())
        if (record[KSBDownloadRecord::movieId].decimalText() == wanted)
            ids.push_back(record[KSBDownloadRecord::Id].decimalText());
    return ids;
}

bool PlayViewController::ifIsInLoadList(const kit::Value& episodeId)
{
    const std::string id = episodeId.decimalText();
    return !id.empty() && FileManage::checkTheId(id, downloadListPath());
}

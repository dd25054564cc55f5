// The play page's download requests: the picker of the cache button, one download record per
// chosen episode posted as "SendUrl", and the page's two looks into the download list.

#include "src/playback/PlayViewController.h"

#include "kit/base/AppFolders.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "src/api/NSStringKSB.h"
#include "src/api/ResolutionChain.h"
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
// address to download (direct) or to resolve (complex), and the video's part of their records,
// taken from the page on the main thread so that the pass needs no page once planned.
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
    EpisodeDownload::Series series;

    kit::Value record(const Item& item, const std::string& url) const
    {
        return EpisodeDownload::record(series, *item.episode, kit::Value(item.row).integerValue(), url, item.complex);
    }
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
    auto plan = std::make_shared<DownloadPlan>(planDownloads(episodes, rows));
    const bool carriedPoster = m_isFromOffLine || m_isFromRecent || m_notFinishLoad;
    std::weak_ptr<PlayViewController> page = self();
    if (plan->items.empty() || carriedPoster || stringIsNullOrEmpty(m_model->Picture())) {
        plan->series.Picture = carriedPoster ? m_imagedata : std::nullopt;
        postDownloads(std::move(plan), page);
        return;
    }
    // The poster is read once for the pass, away from the main thread; the records go out once it
    // is in (or known to be missing), whether or not the page is still there. The worker holds the
    // page weakly: a page is let go on the main thread only, where its views live.
    kit::DispatchQueue::global().async([page, plan = std::move(plan), picture = m_model->Picture()]() mutable {
        plan->series.Picture = PosterFetch::fetch(picture);
        kit::RunLoop::main().post([page, plan = std::move(plan)] { postDownloads(plan, page); });
    });
}

PlayViewController::DownloadPlan PlayViewController::planDownloads(const EpisodeList& episodes,
    const std::vector<std::string>& rows) const
{
    DownloadPlan plan;
    plan.anyChosen = !episodes.empty();
    plan.series = EpisodeDownload::Series::of(*m_model, m_dataResult.get(), static_cast<std::int64_t>(m_urlArray.size()),
        std::nullopt);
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

void PlayViewController::postDownloads(std::shared_ptr<const DownloadPlan> plan,
    const std::weak_ptr<PlayViewController>& page)
{
    for (const auto& item : plan->items) {
        if (!item.complex) {
            kit::NotificationCenter::defaultCenter().post(AppDelegate::kSendUrl, page.lock().get(),
                plan->record(item, item.url));
            continue;
        }
        ResolutionChain::resolve(item.episode->Id(), item.url, "", "", [page, plan, item](const std::string& resolved) {
            kit::NotificationCenter::defaultCenter().post(AppDelegate::kSendUrl, page.lock().get(),
                plan->record(item, resolved));
        });
    }
    if (plan->failed || plan->anyChosen) {
        const bool failed = plan->failed;
        kit::RunLoop::main().post([page, failed] {
            if (auto alive = page.lock())
                alive->loadShowErrorOrNot(failed);
        });
    }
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

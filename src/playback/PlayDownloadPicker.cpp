/*
 * Builds download requests for episodes picked in the page's multiple-choice picker, and reports
 * which of a video's episodes are already in the download list. readQueued loads the queued ids
 * once the list store has been read, waiting for its read event if needed, and hands them to any
 * open picker. request plans on the main thread and reads the poster on a worker when needed. It
 * then posts one record per planned episode, resolving complex addresses first, and reports the
 * outcome on the main thread.
 */
#include "src/playback/PlayDownloadPicker.h"

#include "kit/base/AppFolders.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "src/api/NSStringKSB.h"
#include "src/api/ResolutionChain.h"
#include "src/playback/KSBMultipleChoiceView.h"
#include "src/playback/PosterFetch.h"
#include "src/store/FileManage.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/store/RecordStore.h"
#include "src/widgets/KSBBaseViewController.h"

namespace {

std::filesystem::path downloadListPath()
{
    // The list file inside the caches folder; both the record store and checkTheId read this path.
    return kit::AppFolders::caches() / KSBDownloadRecord::fileName;
}

} // namespace

// What a pass requests: the episodes before the first that cannot be requested, each with the
// address to download (direct) or to resolve (complex), and the video's part of their records,
// taken from the page on the main thread so that the pass needs no page once planned.
struct PlayDownloadPicker::Plan {
    // One planned episode: `row` is its list row as decimal text, and `url` is the address to send
    // or to resolve when `complex` is set.
    struct Item {
        std::shared_ptr<KSBVideoDetailListSingleModel> episode;
        std::string row;
        std::string url;
        bool complex { false };
    };
    std::vector<Item> items;
    // Set when planning stopped at an episode; the items planned before it are still posted.
    bool failed { false };
    // Whether any episode was chosen; with neither flag set, no outcome is reported.
    bool anyChosen { false };
    EpisodeDownload::Series series;

    kit::Value record(const Item& item, const std::string& url) const
    {
        // `url` is passed separately so a complex item's record carries the resolved address
        // rather than the planned one.
        return EpisodeDownload::record(series, *item.episode, kit::Value(item.row).integerValue(), url, item.complex);
    }
};

void PlayDownloadPicker::readQueued(const kit::Value& movieId)
{
    RecordStore& list = downloadList();
    // Until the store is read, queued() reports none, and the read event clears the subscription
    // and calls again.
    if (!list.isRead()) {
        m_queued = nullptr;
        m_listRead = list.onRead([this, movieId] {
            m_listRead = {};
            readQueued(movieId);
        });
        return;
    }
    m_queued = std::make_shared<std::vector<std::string>>(readCacheFileFromId(movieId));
    if (m_picker)
        m_picker->setHaveCacheArray(m_queued);
}

const std::vector<std::string>& PlayDownloadPicker::queued() const
{
    static const std::vector<std::string> none;
    return m_queued ? *m_queued : none;
}

void PlayDownloadPicker::open(kit::View& host, const EpisodeList& episodes, bool isVariety,
    std::weak_ptr<KSBMultipleChoiceViewDelegate> delegate)
{
    // Each open makes a fresh picker the size of the host's frame and replaces the last one; its
    // queued ids are null while the list is unread.
    m_picker = KSBMultipleChoiceView::make(host.frame(), episodes, isVariety);
    m_picker->setHaveCacheArray(m_queued);
    m_picker->setDelegate(std::move(delegate));
    m_picker->showMultipleChoiceView(host);
}

void PlayDownloadPicker::close()
{
    if (m_picker)
        m_picker->removeFromSuperview();
}

void PlayDownloadPicker::request(const EpisodeList& episodes, const std::vector<std::string>& rows, const Video& video,
    std::weak_ptr<const void> sender, Outcome outcome) const
{
    auto planned = std::make_shared<Plan>(plan(episodes, rows, video));
    // The poster read is skipped when nothing is planned, when the page carried its own poster, or
    // when the video names no picture.
    if (planned->items.empty() || video.carriedPoster
        || KSBBaseViewController::stringIsNullOrEmpty(video.video.Picture())) {
        planned->series.Picture = video.carriedPoster ? video.imagedata : std::nullopt;
        post(std::move(planned), sender, outcome);
        return;
    }
    // The poster is read once for the pass, away from the main thread; the records go out once it
    // is in (or known to be missing), whether or not the page is still there. The worker holds the
    // page weakly: a page is let go on the main thread only, where its views live.
    kit::DispatchQueue::global().async([sender = std::move(sender), outcome = std::move(outcome),
                                           planned = std::move(planned), picture = video.video.Picture()]() mutable {
        // Runs on the global queue; this closure alone owns the plan until it moves into the
        // main-thread post.
        planned->series.Picture = PosterFetch::fetch(picture);
        kit::RunLoop::main().post([sender = std::move(sender), outcome = std::move(outcome),
                                      planned = std::move(planned)] { post(planned, sender, outcome); });
    });
}

PlayDownloadPicker::Plan PlayDownloadPicker::plan(const EpisodeList& episodes, const std::vector<std::string>& rows,
    const Video& video)
{
    Plan plan;
    // Counts the chosen episodes, not the planned ones, so a pass that stops early still reports.
    plan.anyChosen = !episodes.empty();
    plan.series = EpisodeDownload::Series::of(video.video, video.detail, video.episodeCount, std::nullopt);
    // Pairs episodes with rows by position and stops at the shorter list; a missing source, an id
    // that names no file, or a failed last play ends planning with `failed` set.
    for (std::size_t k = 0; k < episodes.size() && k < rows.size(); ++k) {
        const auto& episode = episodes[k];
        auto source = episode ? EpisodeDownload::firstValidSource(*episode) : nullptr;
        // An episode whose id cannot name a file can never be played from one.
        if (!source || video.playError || !KSBDownloadRecord::finishedFilePath(episode->Id())) {
            plan.failed = true;
            return plan;
        }
        const std::string url = source->VideoUrl().stringValue();
        // Complex addresses are judged against the detail's extra, so only once the detail has
        // arrived; they are kept raw to resolve later.
        if (video.detail && EpisodeDownload::isComplexUrl(url, video.detail->VideoExtra())) {
            plan.items.push_back({ episode, rows[k], url, true });
            continue;
        }
        // Plain addresses must pass judgeNSStringUrl, and its returned text is what gets sent; a
        // refusal fails the pass here.
        auto rewritten = NSStringKSB::judgeNSStringUrl(url);
        if (!rewritten) {
            plan.failed = true;
            return plan;
        }
        plan.items.push_back({ episode, rows[k], *rewritten, false });
    }
    return plan;
}

void PlayDownloadPicker::post(std::shared_ptr<const Plan> plan, const std::weak_ptr<const void>& sender,
    const Outcome& outcome)
{
    // Plain items post at once in plan order; complex ones post when the resolver calls back,
    // possibly after later items.
    for (const auto& item : plan->items) {
        if (!item.complex) {
            // If the page is gone, the lock yields null and the record goes out with no posting
            // object.
            kit::NotificationCenter::defaultCenter().post(KSBDownloadRecord::kSendUrl, sender.lock().get(),
                plan->record(item, item.url));
            continue;
        }
        ResolutionChain::resolve(item.episode->Id(), item.url, "", "",
            [sender, plan, item](const std::string& resolved) {
                kit::NotificationCenter::defaultCenter().post(KSBDownloadRecord::kSendUrl, sender.lock().get(),
                    plan->record(item, resolved));
            });
    }
    if (plan->failed || plan->anyChosen) {
        const bool failed = plan->failed;
        // Posted rather than called, so the outcome runs after the current main-thread work.
        kit::RunLoop::main().post([outcome, failed] { outcome(failed); });
    }
}

std::vector<std::string> PlayDownloadPicker::readCacheFileFromId(const kit::Value& movieId)
{
    std::vector<std::string> ids;
    // Ids are compared and returned as decimal text in list order; a video with no records gives
    // an empty vector.
    const std::string wanted = movieId.decimalText();
    for (const kit::Value& record : downloadList().records())
        if (record[KSBDownloadRecord::movieId].decimalText() == wanted)
            ids.push_back(record[KSBDownloadRecord::Id].decimalText());
    return ids;
}

RecordStore& PlayDownloadPicker::downloadList()
{
    return RecordStore::at(downloadListPath());
}

bool PlayDownloadPicker::ifIsInLoadList(const kit::Value& episodeId)
{
    const std::string id = episodeId.decimalText();
    // An id with empty decimal text is never reported as listed, and the file is not read.
    return !id.empty() && FileManage::checkTheId(id, downloadListPath());
}

/*
 * Shows a grid of a series' episodes from the server's detail reply, marks those already cached
 * and lets the user choose more, then queues the chosen ones. Cached ids are read from the record
 * file on load and again after each job. downLoad snapshots the choice into a Job, and runJob
 * works it on a global queue, posting one "SendUrl" notification per usable episode. jobDone then
 * runs on the main loop and redraws the grid if the page still exists.
 */
#include "src/offline/LoadMoreViewController.h"

#include "kit/base/DispatchQueue.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/Image.h"
#include "kit/ui/Screen.h"
#include "src/api/KSBNetInterface.h"
#include "src/api/NSStringKSB.h"
#include "src/api/ResolutionChain.h"
#include "src/playback/CollectionViewCell.h"
#include "src/playback/EpisodeDownload.h"
#include "src/playback/PlayViewController.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/store/KSBsharedManger.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/WeakCall.h"

#include <algorithm>

namespace {

// Height taken by the bars above the page; the page's height is the screen height less this.
constexpr double kBarsAbove = 64;
constexpr double kBottomBarHeight = 50;

kit::Image selectionImage()
{
    return kit::Image::named("全屏播放-集数框-选中下载").resizable({ 5, 5, 40, 40 });
}

void postSendUrl(kit::Value record)
{
    // The record is the notification's payload, posted with no sender object.
    kit::NotificationCenter::defaultCenter().post(KSBDownloadRecord::kSendUrl, nullptr, std::move(record));
}

} // namespace

// A snapshot of what the job needs, taken when "下载" is pressed; the job never reads the page.
struct LoadMoreViewController::Job {
    struct Item {
        std::shared_ptr<const Episode> episode;
        // The number parsed from the choice's index text, paired with its episode by position.
        std::int64_t index { 0 };
    };
    EpisodeDownload::Series series;
    kit::Value videoExtra;
    std::vector<Item> items;
};

void LoadMoreViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    // A page pushed without a model gets an empty one, so the reads below never dereference a null
    // model.
    if (!m_model)
        m_model = std::make_shared<KSBVideoInfoModel>();
    initdata();
    drawBottomButton();
    getMoreData();
}

void LoadMoreViewController::initdata()
{
    m_haveCacheArray = readCacheFileFromId(m_model->movieId());
    setTitle(m_model->Name().decimalText());
}

std::vector<std::string> LoadMoreViewController::readCacheFileFromId(const kit::Value& movieId)
{
    return PlayViewController::readCacheFileFromId(movieId);
}

void LoadMoreViewController::drawBottomButton()
{
    const kit::Rect screen = kit::Screen::main().bounds();
    const double pageHeight = screen.height() - kBarsAbove;
    // Example: a 667-point screen gives a 603-point page. The upper view takes 553 points, and the
    // button sits at y 559, 38 points high and 80% of the screen width.
    m_upView = kit::View::make(kit::Rect(0, 0, screen.width(), pageHeight - kBottomBarHeight));
    view()->addSubview(m_upView);

    m_bottomButton = kit::Button::make(kit::Button::Type::Custom,
        kit::Rect(0.1 * screen.width(), pageHeight - kBottomBarHeight + 6, 0.8 * screen.width(), 38));
    m_bottomButton->layer().setBorderWidth(1);
    m_bottomButton->layer().setBorderColor(ShellColors::accent());
    m_bottomButton->setBackgroundColor(kit::Color::whiteColor());
    m_bottomButton->setTitle("下载");
    m_bottomButton->setTitleColor(ShellColors::accent());
    m_bottomButton->addAction(kit::ControlEvent::TouchUpInside,
        weakCall(sharedFrom(this), &LoadMoreViewController::downLoad));
    view()->addSubview(m_bottomButton);
}

void LoadMoreViewController::getMoreData()
{
    // The episode list is emptied before the request. The callback holds the page weakly, so a
    // closed page ignores the answer, and a failed request changes nothing.
    m_dataMore.clear();
    std::weak_ptr<LoadMoreViewController> weakPage = sharedFrom(this);
    KSBNetInterface::startInterface().getVoideoDetailWithUid(KSBsharedManger::startManger().Uid(),
        m_model->movieId().decimalText(), m_model->ThirdType().decimalText(), "1",
        [weakPage](bool isSuccess, const kit::Value& reply, const std::optional<std::string>&) {
            auto page = weakPage.lock();
            if (page && isSuccess)
                page->takeDetailReply(reply);
        });
}

void LoadMoreViewController::takeDetailReply(const kit::Value& reply)
{
    // A video no longer on the server answers without a detail: the page stays without a grid.
    const kit::Value& data = reply["Data"];
    // Once a grid exists a later reply is ignored, so the grid is built only once.
    if (!data.isDictionary() || m_collectionView)
        return;
    m_dataResult = std::make_shared<KSBVideoDetailModel>();
    m_dataResult->setDataVideoDetail(data);
    m_dataResult->setVideoExtra(reply["Extra"]);
    if (const auto& episodes = m_dataResult->VideoDetailList())
        m_dataMore.insert(m_dataMore.end(), episodes->begin(), episodes->end());
    setSubView();
}

void LoadMoreViewController::setSubView()
{
    const double width = kit::Screen::main().bounds().width();
    auto layout = kit::CollectionViewFlowLayout::make();
    layout->setMinimumLineSpacing(10);
    layout->setMinimumInteritemSpacing(10);
    // Four items fit a row: on a 375-point screen each is 375 × 0.25 − 12 = 81.75 wide and (125 −
    // 40) × 0.5 = 42.5 high.
    layout->setItemSize({ width * 0.25 - 12, (width / 3 - 40) * 0.5 });
    layout->setSectionInset({ 5, 5, 5, 5 });
    m_collectionView = kit::CollectionView::make(kit::Rect(0, 0, width, m_upView->bounds().height()), layout);
    m_collectionView->setBackgroundColor(kit::Color::whiteColor());
    m_collectionView->registerCell(CollectionViewCell::kReuseIdentifier, [] { return CollectionViewCell::make(); });
    m_collectionView->setDataSource(std::weak_ptr<kit::CollectionViewDataSource>(sharedFrom(this)));
    m_collectionView->setDelegate(std::weak_ptr<kit::CollectionViewDelegate>(sharedFrom(this)));
    m_upView->addSubview(m_collectionView);
}

int LoadMoreViewController::numberOfItemsInSection(kit::CollectionView&, int)
{
    return static_cast<int>(m_dataMore.size());
}

std::shared_ptr<kit::CollectionViewCell> LoadMoreViewController::cellForItem(kit::CollectionView& view,
    const kit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<CollectionViewCell>(
        view.dequeueReusableCell(CollectionViewCell::kReuseIdentifier));
    // When the queue gives no CollectionViewCell, a fresh one is made instead.
    if (!cell)
        cell = CollectionViewCell::make();
    if (indexPath.item() >= 0 && static_cast<std::size_t>(indexPath.item()) < m_dataMore.size())
        showItem(*cell, static_cast<std::size_t>(indexPath.item()));
    return cell;
}

bool LoadMoreViewController::isCached(const Episode& episode) const
{
    return std::find(m_haveCacheArray.begin(), m_haveCacheArray.end(), episode.Id().decimalText())
        != m_haveCacheArray.end();
}

void LoadMoreViewController::showItem(CollectionViewCell& cell, std::size_t index) const
{
    const Episode& episode = *m_dataMore[index];
    const auto& button = cell.SelectBtn();
    button->setTitle(episode.Tag().decimalText());
    button->setTitleColor(ShellColors::accent());
    cell.setBackgroundColor(kit::Color::whiteColor());
    const bool cached = isCached(episode);
    // Cached episodes are drawn selected and take no touches, whatever the choice holds.
    const bool chosen = cached || m_choice.isChosen(index);
    cell.setUserInteractionEnabled(!cached);
    button->setBackgroundImage(chosen ? selectionImage() : kit::Image());
    cell.setIsSelect(chosen);
}

void LoadMoreViewController::didSelectItem(kit::CollectionView& view, const kit::IndexPath& indexPath)
{
    if (indexPath.item() < 0 || static_cast<std::size_t>(indexPath.item()) >= m_dataMore.size())
        return;
    const auto index = static_cast<std::size_t>(indexPath.item());
    // Cached episodes can be neither chosen nor unchosen; only the touched cell is redrawn, not
    // the whole grid.
    if (isCached(*m_dataMore[index]))
        return;
    m_choice.toggle(index, m_dataMore[index]);
    if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(view.cellForItem(indexPath)))
        showItem(*cell, index);
}

void LoadMoreViewController::downLoad()
{
    LoadSingleVideoFromSelectDataArrayWithArrayWitchNumber(m_choice.episodes(), m_choice.indexes());
}

void LoadMoreViewController::LoadSingleVideoFromSelectDataArrayWithArrayWitchNumber(
    const std::vector<std::shared_ptr<Episode>>& episodes, const std::vector<std::string>& indexes)
{
    if (episodes.empty())
        return;
    auto job = std::make_shared<Job>();
    job->series = EpisodeDownload::Series::of(*m_model, m_dataResult.get(),
        static_cast<std::int64_t>(m_dataMore.size()), m_imagedata);
    job->videoExtra = m_dataResult ? m_dataResult->VideoExtra() : kit::Value();
    // Episodes and index texts are paired by position, up to the shorter of the two lists.
    for (std::size_t k = 0; k < episodes.size() && k < indexes.size(); ++k)
        job->items.push_back({ episodes[k], kit::Value(indexes[k]).integerValue() });
    std::weak_ptr<LoadMoreViewController> page = sharedFrom(this);
    // The job holds the page only weakly, so work on the global queue does not keep a closed page
    // alive.
    kit::DispatchQueue::global().async([job, page] { runJob(job, page); });
}

void LoadMoreViewController::runJob(const std::shared_ptr<const Job>& job, std::weak_ptr<LoadMoreViewController> page)
{
    std::vector<std::string> posted;
    for (const Job::Item& item : job->items) {
        const Episode& episode = *item.episode;
        auto source = EpisodeDownload::firstValidSource(episode);
        // An episode without a usable source, or whose id names no file, is left out; the rest go on.
        if (!source || !KSBDownloadRecord::finishedFilePath(episode.Id()))
            continue;
        const std::string url = source->VideoUrl().stringValue();
        // For a complex address, the resolution is started on the main run loop and the record is
        // posted from its callback, flagged true. Such episodes are not added to posted, so
        // jobDone does not count them as cached yet.
        if (EpisodeDownload::isComplexUrl(url, job->videoExtra)) {
            kit::RunLoop::main().post([job, item, url] {
                ResolutionChain::resolve(item.episode->Id(), url, "", "", [job, item](const std::string& resolved) {
                    postSendUrl(EpisodeDownload::record(job->series, *item.episode, item.index, resolved, true));
                });
            });
            continue;
        }
        // A plain address is posted only when judgeNSStringUrl returns a rewritten one; otherwise
        // the episode gets no record.
        if (auto rewritten = NSStringKSB::judgeNSStringUrl(url)) {
            postSendUrl(EpisodeDownload::record(job->series, episode, item.index, *rewritten, false));
            posted.push_back(episode.Id().decimalText());
        }
    }
    // The posted ids reach the page on the main run loop after every item of the job has been gone
    // through.
    kit::RunLoop::main().post([page, posted] {
        if (auto alive = page.lock())
            alive->jobDone(posted);
    });
}

void LoadMoreViewController::jobDone(const std::vector<std::string>& posted)
{
    // The records just posted count as cached even while their write to the file is on its way.
    m_haveCacheArray = readCacheFileFromId(m_model->movieId());
    // The posted ids may repeat ids already read from the file; isCached only looks for a match,
    // so a repeat does no harm.
    m_haveCacheArray.insert(m_haveCacheArray.end(), posted.begin(), posted.end());
    if (m_collectionView)
        m_collectionView->reloadData();
    // The message shows after every job, whatever number of episodes it posted.
    showSuccess("已加入下载");
}

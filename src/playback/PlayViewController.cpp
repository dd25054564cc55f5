#include "src/playback/PlayViewController.h"

#include "kit/base/Timer.h"
#include "kit/media/MediaPlayer.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "src/api/KSBNetInterface.h"
#include "src/playback/PlayHistoryRecorder.h"
#include "src/store/KSBHistoryRecord.h"
#include "src/store/KSBsharedManger.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/widgets/KSBSengmentedControl.h"
#include "src/widgets/WeakCall.h"

#include <algorithm>

namespace {

constexpr double kTickInterval = 1.0 / 3;

// Episode numbers from openers are kept within the limit of records, so that nothing counting onwards
// from them can overflow; one past the list is refused all the same.
std::int64_t clampedEpisode(std::int64_t episode)
{
    return std::clamp<std::int64_t>(episode, -1, KSBHistoryRecord::episodeLimit);
}

} // namespace

PlayViewController::PlayViewController()
    : m_model(std::make_shared<KSBVideoInfoModel>())
{
}

PlayViewController::~PlayViewController()
{
    if (m_timer)
        m_timer->invalidate();
}

void PlayViewController::viewDidLoad()
{
    registerInBackSlot();
    m_currentLoadNumber = clampedEpisode(m_currentLoadNumber);
    m_currentRecentNumber = clampedEpisode(m_currentRecentNumber);
    // Every opener that names an episode sets the segment position from it, the offline pages
    // included, so that "next" goes on from the episode given.
    std::optional<std::int64_t> given;
    if (m_isFromOffLine || m_notFinishLoad)
        given = m_currentLoadNumber;
    else if (m_isFromRecent)
        given = m_currentRecentNumber;
    if (given)
        m_episodes.setPlayingPosition(*given);
    m_playStartTime = true;
    KSBBaseViewController::viewDidLoad();
    m_isadviewShow = true;
    subViewS();
    checkIsCollected();
    setDataVoieoDetail();
    if (m_isFromOffLine)
        letViewFullFromOffLine();
    m_downloads.readQueued(m_model->movieId());
}

void PlayViewController::setModel(std::shared_ptr<KSBVideoInfoModel> model)
{
    m_model = model ? std::move(model) : std::make_shared<KSBVideoInfoModel>();
}

void PlayViewController::setDataVoieoDetail()
{
    std::weak_ptr<PlayViewController> weakPage = sharedFrom(this);
    KSBNetInterface::startInterface().getVoideoDetailWithUid(KSBsharedManger::startManger().Uid(),
        m_model->movieId().decimalText(), m_model->ThirdType().decimalText(), "1",
        [weakPage](bool isSuccess, const kit::Value& reply, const std::optional<std::string>&) {
            auto page = weakPage.lock();
            if (!page)
                return;
            if (isSuccess)
                page->takeDetailReply(reply);
            else if (page->m_isFromOffLine)
                page->startPlayVoieo(page->m_currentLoadNumber, 0);
        });
}

void PlayViewController::takeDetailReply(const kit::Value& reply)
{
    if (!m_dataResult)
        m_dataResult = std::make_shared<KSBVideoDetailModel>();
    const kit::Value& data = reply["Data"];
    if (!data.isDictionary()) {
        showError("该影片已被删除");
        return;
    }
    m_dataResult->setDataVideoDetail(data);
    m_dataResult->setVideoExtra(reply["Extra"]);
    if (const auto& episodes = m_dataResult->VideoDetailList())
        m_episodes.append(*episodes);
    // A detail without episodes gets no list; only a downloaded episode still plays, from its file.
    if (m_episodes.episodes().empty()) {
        if (m_isFromOffLine)
            startPlayVoieo(m_currentLoadNumber, 0);
        return;
    }
    resultReload(m_episodes.episodes());
    startPlayVoieo(chooseFirstEpisode(), 0);
}

std::int64_t PlayViewController::chooseFirstEpisode()
{
    if (m_isFromOffLine)
        return m_currentLoadNumber;
    if (m_notFinishLoad || m_isFromRecent) {
        m_episodes.moveSegmentControlTo(m_episodes.shownSegment());
        return m_notFinishLoad ? m_currentLoadNumber : m_currentRecentNumber;
    }
    std::int64_t episode = PlayHistoryRecorder::lastEpisodeNumber(m_model->movieId()) - 1;
    m_episodes.setPlayingPosition(episode);
    m_episodes.moveSegmentControlTo(m_episodes.shownSegment());
    return episode;
}

void PlayViewController::KSBplayVideoViewWithmediaPlayerDidPrepared(KSBplayVideoView& view, kit::MediaPlayer& player)
{
    view.stopLoadingVideo();
    m_sources->prepared();
    view.prompt()->setHidden(true);
    m_controls->prepared(view, player.duration());

    if (m_timer)
        m_timer->invalidate();
    std::weak_ptr<PlayViewController> weakPage = sharedFrom(this);
    m_timer = kit::Timer::schedule(kTickInterval, true, [weakPage](kit::Timer& timer) {
        if (auto page = weakPage.lock())
            page->syncUIStatus();
        else
            timer.invalidate();
    });

    std::int64_t position = 0;
    if (m_playStartTime) {
        position = m_recentTimeNumber != 0 ? m_recentTimeNumber
                                           : PlayHistoryRecorder::resumePosition(m_model->movieId(), m_episodes.playingNumber());
        m_playStartTime = false;
    } else {
        position = m_currentTimeNumber;
        m_currentTimeNumber = 0;
    }
    player.seekTo(position);
    // The duration above is the new source's: the position beside it must be too, not the old
    // episode's until the next tick.
    m_controls->showPosition(*m_playView);

    if (m_isadviewShow) {
        AdviewInstertView();
        m_isadviewShow = false;
    }
    m_playError = false;
    player.start();
}

void PlayViewController::KSBplayVideoViewWithmediaPlayerError(KSBplayVideoView&, kit::MediaPlayer& player, const std::string&)
{
    m_playError = true;
    player.reset();
    startPlayVoieo(m_sources->episode(), m_sources->source() + 1);
}

void PlayViewController::KSBplayVideoViewWithmediaPlayerPlaybackComplete(KSBplayVideoView&, kit::MediaPlayer&)
{
    playNextEpisode();
}

void PlayViewController::KSBplayVideoViewWithnextClick(KSBplayVideoView&, kit::Button&)
{
    playNextEpisode();
}

void PlayViewController::playNextEpisode()
{
    const auto next = m_episodes.advance();
    if (!next) {
        if (auto player = m_playView->myMedia())
            player->pause();
        m_playView->stopLoadingVideo();
        return;
    }

    if (m_isFromOffLine || m_notFinishLoad)
        m_currentLoadNumber += 1;
    else if (m_isFromRecent)
        m_currentRecentNumber += 1;
    m_currentTimeNumber = 0;
    auto player = m_playView->myMedia();
    if (player)
        player->pause();
    m_playView->stopLoadingVideo();
    if (player)
        player->reset();
    startPlayVoieo(*next, 0);
    m_episodes.reload();
}

void PlayViewController::KSBplayVideoViewWithmediaPlayerSetupPlayerPreference(KSBplayVideoView& view, kit::MediaPlayer&)
{
    view.showLoadingVideo();
}

void PlayViewController::KSBplayVideoViewWithmediaPlayerBufferingStart(KSBplayVideoView& view, kit::MediaPlayer& player)
{
    player.pause();
    view.showLoadingProVideoView();
}

void PlayViewController::KSBplayVideoViewWithmediaPlayerBufferingUpdate(KSBplayVideoView& view, kit::MediaPlayer& player, int)
{
    view.setprogressf(player.bufferProgress() / 100.0);
}

void PlayViewController::KSBplayVideoViewWithmediaPlayerBufferingEnd(KSBplayVideoView& view, kit::MediaPlayer& player)
{
    player.start();
    view.stopLoadingVideo();
    view.stopLoadingProVideoView();
}

#include "src/playback/PlayViewController.h"

#include "kit/media/MediaPlayer.h"
#include "kit/ui/Button.h"
#include "src/api/ResolutionChain.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/playback/PlayHistoryRecorder.h"
#include "src/widgets/AppShell.h"
#include "src/widgets/WeakCall.h"

void PlayViewController::viewDidLoad()
{
    if (auto shell = AppShell::shared())
        shell->setKBackAppDelegate(std::weak_ptr<KSBBacktoApplicationsDelegate>(sharedFrom(this)));
    m_inputs.clampEpisodes();
    // Every opener that names an episode sets the segment position from it, the offline pages
    // included, so that "next" goes on from the episode given.
    if (auto given = m_inputs.givenEpisode())
        m_episodes.setPlayingPosition(*given);
    KSBBaseViewController::viewDidLoad();
    subViewS();
    checkIsCollected();
    setDataVoieoDetail();
    if (m_inputs.fromOffLine)
        letViewFullFromOffLine();
    m_downloads.readQueued(m_inputs.model->movieId());
}

void PlayViewController::setModel(std::shared_ptr<KSBVideoInfoModel> model)
{
    m_inputs.model = model ? std::move(model) : std::make_shared<KSBVideoInfoModel>();
}

void PlayViewController::setDataVoieoDetail()
{
    PlayDetail::request(*m_inputs.model,
        whilePageLives(sharedFrom(this),
            [](PlayViewController& page, bool isSuccess, const kit::Value& reply, const std::optional<std::string>&) {
                page.afterHistoryRead(
                    [isSuccess, reply](PlayViewController& alive) { alive.takeDetailReply(isSuccess, reply); });
            }));
}

// The episode and the position a visit starts from come from the history: while the launch still
// reads it, the reply waits, and the page stays as it is until a reply comes (no episodes, no
// player, nothing to record). A page that has left by then takes nothing in.
void PlayViewController::afterHistoryRead(std::function<void(PlayViewController&)> then)
{
    if (PlayHistoryRecorder::isRead()) {
        then(*this);
        return;
    }
    std::weak_ptr<PlayViewController> weakPage = sharedFrom(this);
    m_historyRead = PlayHistoryRecorder::onRead([weakPage, then = std::move(then)] {
        auto page = weakPage.lock();
        if (!page)
            return;
        page->m_historyRead = {};
        if (!page->m_departed)
            then(*page);
    });
}

void PlayViewController::takeDetailReply(bool isSuccess, const kit::Value& reply)
{
    if (isSuccess && !m_detail.take(reply, m_episodes)) {
        showError("该影片已被删除");
        return;
    }
    // Without a list (the request failed, or the detail has no episodes) only a downloaded episode
    // plays, from its file.
    if (!isSuccess || m_episodes.episodes().empty()) {
        if (m_inputs.fromOffLine)
            startPlayVoieo(m_inputs.loadNumber, 0);
        return;
    }
    resultReload(m_episodes.episodes());
    startPlayVoieo(PlayDetail::firstEpisode(m_inputs, m_episodes), 0);
}

void PlayViewController::startPlayVoieo(std::int64_t episode, std::int64_t source)
{
    const EpisodeList& episodes = m_episodes.episodes();
    if (episodes.empty()) {
        if (m_inputs.fromOffLine && m_inputs.singletype)
            PlaySourceChain::playLocalEpisode(*m_playView, *m_inputs.singletype);
        return;
    }
    if (episode < 0 || episode >= static_cast<std::int64_t>(episodes.size())) {
        showError("记录出错，请重新选择集数!");
        return;
    }
    m_inputs.singletype = episodes[static_cast<std::size_t>(episode)];
    if (!m_inputs.model->CanSave() && m_portrait.cacheButton())
        m_portrait.cacheButton()->setUserInteractionEnabled(false);
    m_sources->play(*this, m_playView, m_inputs.singletype, episode, source, m_detail.detail().get());
}

void PlayViewController::dealWithUrlWithIdWithUrlWithDownLoadFinishWithStepWithDataWithBlock(
    const kit::Value& episodeId, const std::string& url, bool, const std::string& step, const std::string& data,
    ResolvedUrlBlock completion)
{
    ResolutionChain::resolve(episodeId, url, step, data, std::move(completion));
}

void PlayViewController::KSBplayVideoViewWithmediaPlayerDidPrepared(KSBplayVideoView& view, kit::MediaPlayer& player)
{
    std::weak_ptr<PlayViewController> weakPage = sharedFrom(this);
    m_events.prepared(
        view, player,
        [weakPage] {
            if (auto page = weakPage.lock())
                page->syncUIStatus();
        },
        [this] { AdviewInstertView(); });
}

void PlayViewController::KSBplayVideoViewWithmediaPlayerError(KSBplayVideoView&, kit::MediaPlayer& player,
    const std::string&)
{
    m_events.failed(player);
    startPlayVoieo(m_sources->episode(), m_sources->source() + 1);
}

void PlayViewController::playNextEpisode()
{
    if (auto next = m_events.next(*m_playView)) {
        startPlayVoieo(*next, 0);
        m_episodes.reload();
        return;
    }
    // The last episode ended (or "next" was pressed on it): the player waits, paused.
    m_playView->showPlayerState();
}

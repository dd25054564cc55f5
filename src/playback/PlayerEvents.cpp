/*
 * Takes the play page's player from event to event. A prepare hands the new duration to the
 * controls, restarts the repeating tick, seeks and starts playback. The first prepare seeks to
 * where the visit resumes; later ones seek to the kept position, which each prepare consumes and
 * every episode change clears. covered and reclaim work as a pair: covered records the position
 * while this page still holds the shared player, and reclaim uses that record once, rebuilding the
 * player if another view now owns it. All state lives here; the collaborators are references to
 * objects the page owns.
 */
#include "src/playback/PlayerEvents.h"

#include "kit/base/Timer.h"
#include "kit/media/MediaPlayer.h"
#include "kit/ui/Label.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/playback/PlayEpisodeList.h"
#include "src/playback/PlayHistoryRecorder.h"
#include "src/playback/PlayInputs.h"
#include "src/playback/PlaySourceChain.h"
#include "src/playback/PlayerControls.h"

#include <utility>

namespace {

// Three ticks a second; the controls' auto-hide counts ticks of this length.
constexpr double kTickInterval = 1.0 / 3;

} // namespace

PlayerEvents::PlayerEvents(PlayInputs& inputs, PlayEpisodeList& episodes, PlaySourceChain& sources,
    PlayerControls& controls)
    : m_inputs(inputs)
    , m_episodes(episodes)
    , m_sources(sources)
    , m_controls(controls)
{
}

PlayerEvents::~PlayerEvents()
{
    // Stops the repeating timer so it no longer calls the page's tick once this object is gone.
    stopTick();
}

void PlayerEvents::prepared(KSBplayVideoView& view, kit::MediaPlayer& player, std::function<void()> tick,
    const std::function<void()>& firstPrepared)
{
    view.stopLoadingVideo();
    m_sources.prepared();
    view.prompt()->setHidden(true);
    // Runs before the seek, so the controls already follow the player and hold the new duration
    // when showPosition reads it below.
    m_controls.prepared(view, player.duration());
    // startTick first stops any earlier timer, so repeated prepares still leave one timer running.
    startTick(std::move(tick));

    std::int64_t position = 0;
    // A non-zero recentTime from the inputs wins; otherwise the history record for this movie and
    // the playing episode gives the position, which startingPoint then weighs against the
    // duration.
    if (m_playStartTime) {
        position = m_inputs.recentTime != 0
            ? m_inputs.recentTime
            : PlayHistoryRecorder::resumePosition(m_inputs.model->movieId(), m_episodes.playingNumber());
        position = PlayHistoryRecorder::startingPoint(position, player.duration());
        m_playStartTime = false;
    } else {
        // std::exchange reads the kept position and clears it, so a later prepare starts at 0
        // unless something keeps a position again.
        position = std::exchange(m_keptPosition, 0);
    }
    player.seekTo(position);
    // The duration above is the new source's: the position beside it must be too, not the old
    // episode's until the next tick.
    m_controls.showPosition(view);

    if (m_isadviewShow) {
        // Runs before player.start below and only on the page's first prepare, because the flag is
        // cleared right after.
        firstPrepared();
        m_isadviewShow = false;
    }
    // This source prepared, so any earlier error no longer applies.
    m_playError = false;
    player.start();
}

void PlayerEvents::startTick(std::function<void()> tick)
{
    stopTick();
    // The closure owns its own copy of `tick`, which the timer calls on every tick.
    m_timer = kit::Timer::schedule(kTickInterval, true, [tick = std::move(tick)](kit::Timer&) { tick(); });
}

void PlayerEvents::stopTick()
{
    if (m_timer)
        m_timer->invalidate();
}

void PlayerEvents::failed(kit::MediaPlayer& player)
{
    // Flags the error for the page, which reads it through playError(), and resets the player.
    m_playError = true;
    player.reset();
}

void PlayerEvents::settingUp(KSBplayVideoView& view)
{
    view.showLoadingVideo();
}

void PlayerEvents::bufferingStarted(KSBplayVideoView& view, kit::MediaPlayer& player)
{
    player.pause();
    view.showLoadingProVideoView();
}

void PlayerEvents::bufferingUpdated(KSBplayVideoView& view, const kit::MediaPlayer& player)
{
    // The player reports percent, the view takes a fraction: 45 becomes 0.45.
    view.setprogressf(player.bufferProgress() / 100.0);
}

void PlayerEvents::bufferingEnded(KSBplayVideoView& view, kit::MediaPlayer& player)
{
    player.start();
    view.stopLoadingVideo();
    view.stopLoadingProVideoView();
}

std::optional<std::int64_t> PlayerEvents::next(KSBplayVideoView& view)
{
    // The player pauses even when no episode follows, so playback stops after the last one.
    const auto next = m_episodes.advance();
    auto player = view.myMedia();
    if (player)
        player->pause();
    view.stopLoadingVideo();
    if (!next)
        return std::nullopt;
    m_inputs.stepEpisode();
    // A new episode starts from its beginning.
    m_keptPosition = 0;
    if (player)
        player->reset();
    return next;
}

void PlayerEvents::choose(KSBplayVideoView& view, std::int64_t index)
{
    m_episodes.markPlaying(index);
    // The position kept at a resign belongs to the episode that was playing.
    m_keptPosition = 0;
    view.stopLoadingVideo();
    // Only a playing player is reset; a paused one is left as it is.
    if (auto player = view.myMedia(); player && player->isPlaying())
        player->reset();
    m_episodes.reload();
}

void PlayerEvents::resign(KSBplayVideoView& view)
{
    if (auto player = view.myMedia(); player && player->isPlaying())
        player->pause();
    // Reads the position after the pause; if another view owns the player, the position comes from
    // the slider.
    keepPosition(&view);
}

void PlayerEvents::keepPosition(const KSBplayVideoView* view)
{
    m_keptPosition = m_controls.position(view);
}

void PlayerEvents::covered(const KSBplayVideoView* view, bool departed)
{
    // Another page may take the shared player while this one is covered.
    if (view && view->myMedia() && !departed)
        m_positionWhenCovered = m_controls.position(view);
}

bool PlayerEvents::reclaim(KSBplayVideoView* view)
{
    // The recorded position is consumed here, so a second reclaim returns false.
    if (!m_positionWhenCovered || !view)
        return false;
    const std::int64_t position = *std::exchange(m_positionWhenCovered, std::nullopt);
    auto player = view->myMedia();
    // A player this page still owns kept its own position, so there is nothing to rebuild.
    if (!player || player->isOwnedBy(*view))
        return false;
    // The page above took the player and tore it down when it left: set it up again, and play on
    // from where it was once it had played.
    view->setUpPlayerAgain();
    if (!m_inputs.singletype && m_episodes.episodes().empty())
        return false;
    // Before the first prepare, that prepare's resume rule applies instead of the recorded
    // position.
    if (!m_playStartTime)
        m_keptPosition = position;
    return true;
}

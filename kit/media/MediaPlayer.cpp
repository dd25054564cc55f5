/*
 * Runs one media player on the main thread and drives a Playback session for it. Each prepared
 * source gets a Playback whose events and pictures are posted back to the main run loop, stamped
 * with the session number they were made under. Every main-thread entry point that changes what
 * plays bumps that number, so anything posted by an earlier session is dropped on arrival.
 * Ownership by a delegate and a carrier surface is tracked by a second counter, which invalidates
 * callbacks handed out by an earlier setUp. Old sessions are stopped at once but destroyed on a
 * separate teardown queue.
 */
#include "kit/media/MediaPlayer.h"

#include "kit/base/AppFolders.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/MainThread.h"
#include "kit/base/ProcessState.h"
#include "kit/base/RunLoop.h"
#include "kit/media/AudioOutput.h"
#include "kit/media/FFmpeg.h"
#include "kit/media/Playback.h"
#include "kit/media/Scaler.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>

namespace kit {

// Hands pictures from the presenter thread to the main thread, one at a time: while one waits to
// be shown the next is refused, and the presenter holds it back (or skips it if it falls late).
namespace {

class FrameMailbox {
public:
    struct Picture {
        std::shared_ptr<const VideoFrame> frame;
        int serial { 0 };
    };

    bool put(Picture picture)
    {
        std::lock_guard lock(m_mutex);
        if (m_picture)
            return false;
        m_picture = std::move(picture);
        return true;
    }

    std::optional<Picture> take()
    {
        std::lock_guard lock(m_mutex);
        // Taking empties the slot under the same lock, so the next put succeeds only after the
        // main thread has taken this picture.
        return std::exchange(m_picture, std::nullopt);
    }

private:
    std::mutex m_mutex;
    std::optional<Picture> m_picture;
};

} // namespace

std::shared_ptr<MediaPlayer> MediaPlayer::shared()
{
    KIT_ASSERT_MAIN_THREAD();
    // Destroyed as the process ends, which retires its session and waits for the teardown (not a
    // NeverDestroyed: that is the end of its threads' work). The run loop is made first so that it
    // outlives the player, whose sessions post to it.
    static std::shared_ptr<MediaPlayer> player = [] {
        RunLoop::main();
        auto made = make();
        // Registers reset to run at the StopWork stage for this player.
        ProcessState::track(*made, ProcessState::Stage::StopWork, &MediaPlayer::reset);
        return made;
    }();
    return player;
}

std::shared_ptr<MediaPlayer> MediaPlayer::make()
{
    // The player always lives in a shared_ptr; the weak_from_this and shared_from_this calls in
    // its callbacks depend on that.
    return std::shared_ptr<MediaPlayer>(new MediaPlayer());
}

MediaPlayer::MediaPlayer()
    : m_teardown(DispatchQueue::makeSerial("kit.media.teardown"))
{
    ffmpeg::initialize();
    AudioSink::initialize();
}

MediaPlayer::~MediaPlayer()
{
    retireSession();
    // Waits until the teardown queue has destroyed the retired Playback before the player's
    // members go.
    m_teardown->waitIdle();
}

void MediaPlayer::setGlobalGain(double gain)
{
    AudioOutput::setGlobalGain(gain);
}

double MediaPlayer::globalGain()
{
    return AudioOutput::globalGain();
}

void MediaPlayer::setBufferSize(std::int64_t bytes)
{
    // Read only by prepareAsync, so it applies from the next prepared source; 0 or a negative size
    // becomes 1 byte.
    m_bufferSize = std::max<std::int64_t>(bytes, 1);
}

void MediaPlayer::setNetworkTimeout(double seconds)
{
    // Also read only at the next prepareAsync; e.g. 0 becomes 0.1 seconds.
    m_networkTimeout = std::max(seconds, 0.1);
}

std::filesystem::path MediaPlayer::localRoot() const
{
    return m_localRoot.empty() ? AppFolders::caches() : m_localRoot;
}

void MediaPlayer::setUp(std::shared_ptr<VideoSurface> carrier, std::shared_ptr<MediaPlayerDelegate> delegate)
{
    KIT_ASSERT_MAIN_THREAD();
    // A new or null delegate ends whatever the previous owner was playing; the same owner setting
    // up again keeps its session.
    if (!delegate || !isOwnedBy(*delegate))
        reset();
    m_carrier = carrier;
    m_shownFrame.reset();
    m_delegate = delegate;
    // The picture-due callback and the posted preference both compare against this value, so they
    // go quiet once a later setUp or tearDown bumps it.
    auto ownership = ++m_ownership;
    if (carrier)
        carrier->setPictureDue([weak = weak_from_this(), ownership] {
            auto player = weak.lock();
            return player && player->m_ownership == ownership && player->isPictureDue();
        });
    updateSurface();
    RunLoop::main().post([weak = weak_from_this(), ownership] {
        if (auto player = weak.lock())
            player->deliverSetupPreference(ownership);
    });
}

void MediaPlayer::tearDown(const MediaPlayerDelegate* owner)
{
    KIT_ASSERT_MAIN_THREAD();
    // Views tear down from their destructors, where their weak handle has already expired: an owner
    // that has gone leaves the player to whoever tears it down.
    auto current = m_delegate.lock();
    if (!owner || (current && current.get() != owner))
        return;
    reset();
    m_carrier.reset();
    m_delegate.reset();
    // Invalidates the carrier callback and any preference still posted from the last setUp.
    ++m_ownership;
}

bool MediaPlayer::isOwnedBy(const MediaPlayerDelegate& owner) const
{
    auto current = m_delegate.lock();
    return current && current.get() == &owner;
}

void MediaPlayer::carrierDidResize()
{
    // The surface is updated first so the refit below scales to the new size.
    updateSurface();
    refitShownFrame();
}

// Paused, no new picture comes to follow the new size; playing, this one shows until one does.
void MediaPlayer::refitShownFrame()
{
    auto carrier = m_carrier.lock();
    if (!carrier || !m_shownFrame)
        return;
    Scaler scaler;
    auto refitted = scaler.refit(*m_shownFrame, { m_surface.first, m_surface.second }, m_fillMode == kFillStretch);
    if (!refitted)
        return;
    // Kept as the shown frame so a later resize refits from it; not counted in framesPresented.
    m_shownFrame = refitted;
    carrier->presentFrame(std::move(refitted));
}

bool MediaPlayer::setDataSource(std::string_view url)
{
    KIT_ASSERT_MAIN_THREAD();
    auto source = MediaSource::fromUrl(url, localRoot());
    bool accepted = source.has_value();
    // A refused URL still moves the player to Initialized with no source, so prepareAsync reports
    // "source refused" as an error event.
    setSource(std::move(source));
    return accepted;
}

bool MediaPlayer::setSegmentSource(const std::filesystem::path& folder, const std::vector<std::string>& fileNames)
{
    KIT_ASSERT_MAIN_THREAD();
    auto source = MediaSource::fromSegments(folder, fileNames, localRoot());
    bool accepted = source.has_value();
    setSource(std::move(source));
    return accepted;
}

void MediaPlayer::setSource(std::optional<MediaSource> source)
{
    // Resetting bumps the session, so events still posted by the old Playback are dropped.
    if (m_state != State::Idle)
        reset();
    m_source = std::move(source);
    m_state = State::Initialized;
}

void MediaPlayer::prepareAsync()
{
    KIT_ASSERT_MAIN_THREAD();
    if (m_state != State::Idle && m_state != State::Initialized)
        return;
    bool hasSource = m_state == State::Initialized && m_source;
    m_state = State::Preparing;
    // The error is posted, not delivered here, so the delegate hears of it after this call
    // returns; it moves Preparing to Failed.
    if (!hasSource) {
        postError(m_source ? "no source" : "source refused");
        return;
    }

    auto weak = weak_from_this();
    auto session = m_session;
    auto mailbox = std::make_shared<FrameMailbox>();
    Playback::Callbacks callbacks;
    callbacks.onEvent = [weak, session](PlaybackEvent event) {
        RunLoop::main().post([weak, session, event = std::move(event)] {
            if (auto player = weak.lock())
                player->deliver(session, event);
        });
    };
    callbacks.onPicture = [weak, session, mailbox](std::shared_ptr<const VideoFrame> frame, int serial) {
        // The slot still holds an earlier picture: false tells the presenter it was refused.
        if (!mailbox->put({ std::move(frame), serial }))
            return false;
        RunLoop::main().post([weak, session, mailbox] {
            // The slot is emptied even if the player is gone, so the mailbox never stays blocked.
            auto picture = mailbox->take();
            auto player = weak.lock();
            if (picture && player)
                player->present(session, std::move(picture->frame), picture->serial);
        });
        return true;
    };

    Playback::Settings settings;
    settings.source = *m_source;
    settings.bufferSize = m_bufferSize;
    settings.networkTimeout = m_networkTimeout;
    // The surface at this moment is the Playback's first target; later changes go through
    // updateSurface.
    m_surface = carrierSize();
    settings.surface = { m_surface.first, m_surface.second };
    settings.stretch = m_fillMode == kFillStretch;
    auto carrier = m_carrier.lock();
    if (carrier && carrier->takesPlanes())
        settings.planes = carrier->scalesPlanes() ? Scaler::Planes::Always : Scaler::Planes::AtOwnSize;
    m_framesPresented = 0;
    m_playback = std::make_shared<Playback>(std::move(settings), std::move(callbacks));
    m_playback->begin();
}

void MediaPlayer::postError(std::string message)
{
    RunLoop::main().post([weak = weak_from_this(), session = m_session, message = std::move(message)] {
        if (auto player = weak.lock())
            player->deliver(session, { .kind = PlaybackEvent::Kind::Error, .message = message });
    });
}

void MediaPlayer::start()
{
    KIT_ASSERT_MAIN_THREAD();
    if (m_state != State::Prepared || m_completionPending)
        return;
    m_paused = false;
    m_playback->setPaused(false);
}

void MediaPlayer::pause()
{
    KIT_ASSERT_MAIN_THREAD();
    if (m_state != State::Prepared)
        return;
    m_paused = true;
    m_playback->setPaused(true);
}

bool MediaPlayer::isPlaying() const
{
    return m_state == State::Prepared && !m_paused && !m_completionPending;
}

void MediaPlayer::seekTo(std::int64_t milliseconds, SeekMode mode)
{
    KIT_ASSERT_MAIN_THREAD();
    // Live or unknown lengths have a duration of 0 and cannot be sought.
    if ((m_state != State::Prepared && m_state != State::Completed) || m_durationMs <= 0)
        return;
    std::int64_t target = std::clamp<std::int64_t>(milliseconds, 0, m_durationMs);
    // A seek to or past the end does not seek: e.g. 75000 ms in a 60000 ms source clamps to 60000,
    // pauses, and completes through a posted call, as a real end would arrive.
    if (target >= m_durationMs) {
        // Already completed, or an end-seek is already waiting.
        if (m_state != State::Prepared || m_completionPending)
            return;
        m_completionPending = true;
        m_paused = true;
        m_playback->setPaused(true);
        RunLoop::main().post([weak = weak_from_this(), session = m_session] {
            if (auto player = weak.lock())
                player->completeIfPending(session);
        });
        return;
    }
    m_completionPending = false;
    // Seeking back from Completed resumes as Prepared but paused.
    if (m_state == State::Completed) {
        m_state = State::Prepared;
        m_paused = true;
    }
    // Milliseconds to seconds: 30500 becomes 30.5.
    m_playback->seek(static_cast<double>(target) / 1000, mode == SeekMode::Accurate);
}

std::int64_t MediaPlayer::currentPosition() const
{
    if (m_state == State::Completed || (m_state == State::Prepared && m_completionPending))
        return m_durationMs;
    if (m_state != State::Prepared)
        return 0;
    // Seconds to rounded milliseconds: 12.3456 becomes 12346, then clamped to the duration, or
    // only floored at 0 for live sources.
    auto position = static_cast<std::int64_t>(std::llround(m_playback->position() * 1000));
    return m_durationMs > 0 ? std::clamp<std::int64_t>(position, 0, m_durationMs) : std::max<std::int64_t>(position, 0);
}

std::int64_t MediaPlayer::duration() const
{
    return m_state == State::Prepared || m_state == State::Completed ? m_durationMs : 0;
}

int MediaPlayer::bufferProgress() const
{
    return m_state == State::Prepared ? m_playback->bufferProgress() : 0;
}

void MediaPlayer::setVideoFillMode(int mode)
{
    m_fillMode = mode;
    // Reaches a running Playback at once; the shown frame is not refitted here.
    updateSurface();
}

void MediaPlayer::reset()
{
    KIT_ASSERT_MAIN_THREAD();
    // Bumped before the old session is retired, so nothing it already posted is delivered.
    ++m_session;
    retireSession();
    m_state = State::Idle;
    m_source.reset();
    m_paused = true;
    m_buffering = false;
    m_completionPending = false;
    m_durationMs = 0;
    m_videoSize = { 0, 0 };
    m_shownFrame.reset();
    // Clears the carrier's picture.
    if (auto carrier = m_carrier.lock())
        carrier->presentFrame(nullptr);
}

// The session's threads are joined on the teardown queue, never on the main thread.
void MediaPlayer::retireSession()
{
    if (!m_playback)
        return;
    // Stop is requested here so the session winds down at once; only its destruction waits for the
    // queue.
    m_playback->requestStop();
    // m_playback is null afterwards, so calls that need a session ignore it.
    m_teardown->async([playback = std::move(m_playback)]() mutable { playback.reset(); });
}

bool MediaPlayer::isPictureDue() const
{
    return m_state == State::Prepared && m_playback && m_playback->pictureDue();
}

MediaPlayer::Statistics MediaPlayer::statistics() const
{
    Statistics statistics;
    statistics.framesPresented = m_framesPresented;
    statistics.framesDropped = m_playback ? m_playback->droppedPictures() : 0;
    return statistics;
}

void MediaPlayer::deliver(std::uint64_t session, const PlaybackEvent& event)
{
    if (session != m_session)
        return;
    // Holds the player alive while delegate callbacks run.
    auto self = shared_from_this();
    auto owner = delegate();
    using Kind = PlaybackEvent::Kind;
    switch (event.kind) {
    case Kind::Prepared:
        if (m_state != State::Preparing)
            return;
        m_state = State::Prepared;
        // Seconds to rounded milliseconds, e.g. 12.3456 becomes 12346.
        m_durationMs = static_cast<std::int64_t>(std::llround(event.duration * 1000));
        m_videoSize = { event.videoWidth, event.videoHeight };
        if (owner)
            owner->mediaPlayerDidPrepare(*this);
        return;
    case Kind::Error:
        if (m_state != State::Preparing && m_state != State::Prepared)
            return;
        endBufferingRun();
        // The delegate's buffering-end call may have reset or restarted the player; then this
        // error belongs to a session that is gone.
        if (session != m_session)
            return;
        m_state = State::Failed;
        retireSession();
        if (owner)
            owner->mediaPlayerError(*this, event.message);
        return;
    case Kind::Complete:
        // When an end-seek is already pending, its own posted call completes it instead.
        if (m_state == State::Prepared && !m_completionPending)
            complete();
        return;
    case Kind::BufferingStart:
        // A run already open is not opened twice; starts are reported only once prepared.
        if (m_state != State::Prepared || m_buffering)
            return;
        m_buffering = true;
        if (owner)
            owner->mediaPlayerBufferingStart(*this);
        return;
    case Kind::BufferingUpdate:
        // Progress is reported only inside an open run.
        if (m_buffering && owner)
            owner->mediaPlayerBufferingUpdate(*this, event.percent);
        return;
    case Kind::BufferingEnd:
        endBufferingRun();
        return;
    }
}

void MediaPlayer::completeIfPending(std::uint64_t session)
{
    // A seek back before this runs clears the pending flag, and then nothing completes.
    if (session == m_session && m_state == State::Prepared && m_completionPending)
        complete();
}

void MediaPlayer::complete()
{
    auto session = m_session;
    endBufferingRun();
    // Same recheck as for errors: the buffering-end callback may have reset the player.
    if (session != m_session)
        return;
    m_state = State::Completed;
    m_completionPending = false;
    m_paused = true;
    m_playback->setPaused(true);
    if (auto owner = delegate())
        owner->mediaPlayerPlaybackComplete(*this);
}

// Closes an open buffering run, so that runs stay balanced whatever ends them.
void MediaPlayer::endBufferingRun()
{
    if (!m_buffering)
        return;
    m_buffering = false;
    if (auto owner = delegate())
        owner->mediaPlayerBufferingEnd(*this);
}

void MediaPlayer::deliverSetupPreference(std::uint64_t ownership)
{
    if (ownership != m_ownership)
        return;
    if (auto owner = delegate())
        owner->mediaPlayerSetupPreference(*this);
}

void MediaPlayer::present(std::uint64_t session, std::shared_ptr<const VideoFrame> frame, int serial)
{
    // Only pictures of the current session that the playback accepts through pictureShown for
    // their serial are shown and counted.
    if (session != m_session || !m_playback || !m_playback->pictureShown(serial) || !frame)
        return;
    auto carrier = m_carrier.lock();
    if (!carrier)
        return;
    m_shownFrame = frame;
    carrier->presentFrame(std::move(frame));
    ++m_framesPresented;
    // The carrier changed size without a resize notice; later pictures are scaled to the new size.
    if (carrierSize() != m_surface)
        updateSurface();
}

std::pair<int, int> MediaPlayer::carrierSize() const
{
    auto carrier = m_carrier.lock();
    // No carrier means a 0 by 0 surface.
    return carrier ? std::pair { carrier->pixelWidth(), carrier->pixelHeight() } : std::pair { 0, 0 };
}

void MediaPlayer::updateSurface()
{
    // Recorded even with no Playback, so refits and the resize check compare against the current
    // size.
    m_surface = carrierSize();
    if (m_playback)
        m_playback->setSurface({ m_surface.first, m_surface.second }, m_fillMode == kFillStretch);
}

} // namespace kit

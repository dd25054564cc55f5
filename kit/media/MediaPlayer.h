#pragma once

#include "kit/media/MediaPlayerDelegate.h"
#include "kit/media/MediaSource.h"
#include "kit/media/PlaybackEvent.h"
#include "kit/media/VideoSurface.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

class DispatchQueue;
class Playback;

// The app's media player. Everything is called on the main thread and returns at once; the work
// runs on a session's own threads (see Playback) and its events come back through the delegate
// on the main thread, tagged with their session so that none arrives after a reset, a new
// source or a new owner.
//
// One player serves the whole app (shared()); the view that set it up last owns it: it shows
// the picture and receives the events.
class MediaPlayer : public std::enable_shared_from_this<MediaPlayer> {
public:
    static constexpr std::int64_t kDefaultBufferSize = 524288;
    static constexpr double kDefaultNetworkTimeout = 15;
    // Fill modes: the picture keeps its aspect ratio inside the carrier unless stretched.
    static constexpr int kFillAspectFit = 0;
    static constexpr int kFillStretch = 4;

    static std::shared_ptr<MediaPlayer> shared();
    // A player of its own (tools and tests).
    static std::shared_ptr<MediaPlayer> make();
    ~MediaPlayer();

    // The application volume, 0 to 1: the gain of every player's audio.
    static void setGlobalGain(double gain);
    static double globalGain();

    // Queued data at which a refill ends buffering; the reader keeps about this much queued.
    void setBufferSize(std::int64_t bytes);
    std::int64_t bufferSize() const { return m_bufferSize; }
    // Bound on opening a source and on any single read: past it the session ends in an error.
    void setNetworkTimeout(double seconds);
    double networkTimeout() const { return m_networkTimeout; }
    // The folder local sources must lie in; the app's caches folder unless set.
    void setLocalRoot(std::filesystem::path root) { m_localRoot = std::move(root); }
    std::filesystem::path localRoot() const;

    // Shows the picture in `carrier` and sends the events to `delegate` (both held weakly). A new
    // owner resets the session first.
    void setUp(std::shared_ptr<VideoSurface> carrier, std::shared_ptr<MediaPlayerDelegate> delegate);
    // Resets, clears the carrier and forgets both; nothing while another owner holds the player.
    void tearDown(const MediaPlayerDelegate* owner);
    // Whether `owner` set the player up last and has not torn it down: a view asks whether
    // another one took the player meanwhile. An owner that has gone owns nothing.
    bool isOwnedBy(const MediaPlayerDelegate& owner) const;
    // The carrier changed its pixel size (rotation, layout): later pictures follow it, and the
    // picture on show (which stays while paused) is made again for it at once.
    void carrierDidResize();

    // A network URL, or a file inside the local root. A player holding a source is reset first.
    // False when the source is refused (prepare then ends in an error).
    bool setDataSource(std::string_view url);
    // Files of `folder` played in order as one timeline.
    bool setSegmentSource(const std::filesystem::path& folder, const std::vector<std::string>& fileNames);
    // Later exactly one of prepared and error. Never starts playback.
    void prepareAsync();

    void start();
    void pause();
    bool isPlaying() const;
    // How a seek lands: on the target (pictures and sound from the key frame before it decoded
    // and dropped), or on that key frame, sooner.
    enum class SeekMode { Accurate, KeyFrame };
    // Clamped to the duration; at or past the end, playback completes. Reads back at once.
    void seekTo(std::int64_t milliseconds, SeekMode mode = SeekMode::Accurate);
    std::int64_t currentPosition() const;
    // 0 before prepared and for live sources.
    std::int64_t duration() const;
    // The picture's size in pixels as it is shown: turned as the stream's display matrix says (a
    // phone's clip recorded upright is taller than wide), before any fitting to the carrier. 0
    // before prepared and for sound alone.
    int videoWidth() const { return m_videoSize.first; }
    int videoHeight() const { return m_videoSize.second; }
    // How far a refill has got towards the buffer size, 0 to 100.
    int bufferProgress() const;

    void setVideoFillMode(int mode);
    int videoFillMode() const { return m_fillMode; }

    // Stops and forgets the source; the session winds down in the background.
    void reset();

    // Whether the picture of the position is on its way to the carrier and not shown yet: prepared,
    // with the first picture of the session or of the last seek still to come. What must show what
    // the player shows (a snapshot) waits while this holds.
    bool isPictureDue() const;
    struct Statistics {
        int framesPresented { 0 };
        int framesDropped { 0 };
    };
    Statistics statistics() const;

private:
    enum class State { Idle, Initialized, Preparing, Prepared, Completed, Failed };

    MediaPlayer();
    void setSource(std::optional<MediaSource> source);
    void deliver(std::uint64_t session, const PlaybackEvent& event);
    void deliverSetupPreference(std::uint64_t ownership);
    void present(std::uint64_t session, std::shared_ptr<const VideoFrame> frame, int serial);
    void complete();
    void completeIfPending(std::uint64_t session);
    void endBufferingRun();
    void retireSession();
    void postError(std::string message);
    std::pair<int, int> carrierSize() const;
    void updateSurface();
    void refitShownFrame();
    std::shared_ptr<MediaPlayerDelegate> delegate() const { return m_delegate.lock(); }

    std::int64_t m_bufferSize { kDefaultBufferSize };
    double m_networkTimeout { kDefaultNetworkTimeout };
    std::filesystem::path m_localRoot;
    int m_fillMode { kFillAspectFit };

    std::weak_ptr<VideoSurface> m_carrier;
    // The owner.
    std::weak_ptr<MediaPlayerDelegate> m_delegate;
    std::uint64_t m_ownership { 0 };

    State m_state { State::Idle };
    std::optional<MediaSource> m_source;
    std::uint64_t m_session { 0 };
    std::shared_ptr<Playback> m_playback;
    bool m_paused { true };
    bool m_buffering { false };
    bool m_completionPending { false };
    std::int64_t m_durationMs { 0 };
    std::pair<int, int> m_videoSize;
    std::pair<int, int> m_surface;
    // The session's picture last handed to the carrier.
    std::shared_ptr<const VideoFrame> m_shownFrame;
    int m_framesPresented { 0 };

    std::shared_ptr<DispatchQueue> m_teardown;
};

} // namespace kit

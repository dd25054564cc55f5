#pragma once

#include <string>

namespace kit {

class MediaPlayer;

// Receives a player's events, always on the main thread and never from inside a call to the
// player. The owner may call the player back from any of them (reset and prepare a new source
// from the error, seek and start from prepared). The optional ones do nothing unless overridden.
class MediaPlayerDelegate {
public:
    virtual ~MediaPlayerDelegate() = default;

    // The source is open; playback waits for start().
    virtual void mediaPlayerDidPrepare(MediaPlayer& player) = 0;
    // Playback reached the end (at most once per source).
    virtual void mediaPlayerPlaybackComplete(MediaPlayer& player) = 0;
    // The source could not be opened or stopped delivering; the session is over.
    virtual void mediaPlayerError(MediaPlayer& player, const std::string& message) = 0;

    // Once after each set-up on a carrier.
    virtual void mediaPlayerSetupPreference(MediaPlayer&) { }
    // A run of buffering: start, updates with the progress in percent, end.
    virtual void mediaPlayerBufferingStart(MediaPlayer&) { }
    virtual void mediaPlayerBufferingUpdate(MediaPlayer&, int /*percent*/) { }
    virtual void mediaPlayerBufferingEnd(MediaPlayer&) { }
};

} // namespace kit

#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/VideoView.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {
class MediaPlayer;
class MediaPlayerDelegate;
class PanGestureRecognizer;
class TapGestureRecognizer;
} // namespace kit

// What the two player views (the play page's and the live page's) do alike with their picture:
// the shared media player set up on the carrier, a source played on it, its release, and the
// taps and pans on the picture. A view keeps one and hands it its handlers; the controls and what
// the events mean stay with the view. Main thread only.
class PlayerCarrier {
public:
    static constexpr std::int64_t kBufferSize = 524288;
    // The play button shows what the next press does.
    static constexpr const char* kPlayPicture = "全屏播放-播放";
    static constexpr const char* kPausePicture = "全屏播放-暂停";

    // A single tap waits until the double tap has failed, so a double tap never also counts as
    // a single one.
    struct Gestures {
        std::function<void(kit::TapGestureRecognizer&)> singleTap;
        std::function<void(kit::TapGestureRecognizer&)> doubleTap;
        std::function<void(kit::PanGestureRecognizer&)> pan;
    };

    // `fillMode`: how the picture fills the carrier (kit::MediaPlayer::kFillAspectFit or
    // kFillStretch).
    PlayerCarrier(std::shared_ptr<kit::VideoView> videoView, int fillMode);
    // A view that goes while it still owns the shared player stops it: nobody else could.
    ~PlayerCarrier();
    PlayerCarrier(const PlayerCarrier&) = delete;
    PlayerCarrier& operator=(const PlayerCarrier&) = delete;

    const std::shared_ptr<kit::VideoView>& videoView() const { return m_videoView; }
    // The shared player; empty before takePlayer and after release.
    const std::shared_ptr<kit::MediaPlayer>& player() const { return m_player; }

    // Makes the picture take taps and pans and hands them to `gestures`.
    void addGestures(Gestures gestures);
    // Takes the shared player once, sets its buffer size and sets it up on the carrier with
    // `owner` receiving its events and this carrier's fill. Nothing when a player is already held.
    void takePlayer(const std::shared_ptr<kit::MediaPlayerDelegate>& owner);
    // Sets the held player up on the carrier again, for a view whose player another view took
    // meanwhile. Nothing without a player (before takePlayer, after release).
    void setUpAgain(const std::shared_ptr<kit::MediaPlayerDelegate>& owner);
    // A network source, then an asynchronous prepare; an empty text or no player does nothing.
    void play(std::string_view url);
    // Files of `folder` played in order as one timeline (a downloaded episode), then an
    // asynchronous prepare; nothing without a player.
    void playFiles(const std::filesystem::path& folder, const std::vector<std::string>& names);
    // Resets and tears the player down and forgets it; nothing plays on this carrier afterwards.
    void release();

    bool isPlaying() const;
    // The play button's picture for the player's state: play while playing, pause otherwise.
    void showPlayState(kit::Button& playButton) const;
    static std::shared_ptr<kit::Button> imageButton(const kit::Rect& frame, const char* picture);

private:
    // The one player is shared: the view that used it before may have left its own fill (the live
    // page stretches), so every prepare sets this carrier's again.
    void prepare();

    std::shared_ptr<kit::VideoView> m_videoView;
    int m_fillMode;
    std::shared_ptr<kit::MediaPlayer> m_player;
    // Identity of the owner only, for the tear-down; never dereferenced.
    const kit::MediaPlayerDelegate* m_owner { nullptr };
};

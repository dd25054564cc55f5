#pragma once

#include <string>

namespace kit {
class Button;
class MediaPlayer;
class PanGestureRecognizer;
class Slider;
class TapGestureRecognizer;
class View;
} // namespace kit
class KSBplayVideoView;

// What the player view tells its page: every control and gesture on it and every event of the
// shared player while the view owns it. The three player outcomes are required; everything else
// is optional and does nothing unless the page overrides it. Main thread only.
class KSBplayVideoViewDelegate {
public:
    virtual ~KSBplayVideoViewDelegate() = default;

    // The player finished preparing the source (the view has already shown the pause picture).
    virtual void KSBplayVideoViewWithmediaPlayerDidPrepared(KSBplayVideoView& view, kit::MediaPlayer& player) = 0;
    // Playback reached the end.
    virtual void KSBplayVideoViewWithmediaPlayerPlaybackComplete(KSBplayVideoView& view, kit::MediaPlayer& player) = 0;
    // The player failed; `message` says why (for the record, never shown).
    virtual void KSBplayVideoViewWithmediaPlayerError(KSBplayVideoView& view, kit::MediaPlayer& player,
        const std::string& message)
        = 0;

    // The back button or the title was tapped; `sender` is the one that was.
    virtual void KSBplayVideoViewWithbackClick(KSBplayVideoView&, kit::View& /*sender*/) { }
    virtual void KSBplayVideoViewWithListClick(KSBplayVideoView&, kit::Button&) { }
    virtual void KSBplayVideoViewWithCollectClick(KSBplayVideoView&, kit::Button&) { }
    // The view has already set the play button's picture for the state that follows a toggle.
    virtual void KSBplayVideoViewWithplayClick(KSBplayVideoView&, kit::Button&) { }
    virtual void KSBplayVideoViewWithnextClick(KSBplayVideoView&, kit::Button&) { }
    // The slider's value changed under the finger.
    virtual void KSBplayVideoViewWithsliderClickChanged(KSBplayVideoView&, kit::Slider&) { }
    // The slider was released inside its bounds, or its touch was cancelled. A release outside
    // sends nothing.
    virtual void KSBplayVideoViewWithsliderUpDownChanged(KSBplayVideoView&, kit::Slider&) { }
    // The slider was touched.
    virtual void KSBplayVideoViewWithsliderdownChanged(KSBplayVideoView&, kit::Slider&) { }
    virtual void KSBplayVideoViewWithfullScreenClick(KSBplayVideoView&, kit::Button&) { }
    // Taps on the picture: a double tap is never also two single taps.
    virtual void KSBplayVideoViewWithhandleSingleTap(KSBplayVideoView&, kit::TapGestureRecognizer&) { }
    // The view has already set the play button's picture, as for the play button.
    virtual void KSBplayVideoViewWithhandleDoubleTap(KSBplayVideoView&, kit::TapGestureRecognizer&) { }
    // Every state change of a pan on the picture.
    virtual void KSBplayVideoViewWithpanGestureClick(KSBplayVideoView&, kit::PanGestureRecognizer&) { }

    // The player was set up on the view's carrier.
    virtual void KSBplayVideoViewWithmediaPlayerSetupPlayerPreference(KSBplayVideoView&, kit::MediaPlayer&) { }
    virtual void KSBplayVideoViewWithmediaPlayerBufferingStart(KSBplayVideoView&, kit::MediaPlayer&) { }
    // `percent`: how far the refill has got, 0 to 100.
    virtual void KSBplayVideoViewWithmediaPlayerBufferingUpdate(KSBplayVideoView&, kit::MediaPlayer&, int /*percent*/)
    {
    }
    virtual void KSBplayVideoViewWithmediaPlayerBufferingEnd(KSBplayVideoView&, kit::MediaPlayer&) { }
};

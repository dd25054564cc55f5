#pragma once

#include <string>

namespace kit {
class Button;
class MediaPlayer;
class PanGestureRecognizer;
class TapGestureRecognizer;
} // namespace kit
class LivePlayView;

// What the live player view tells its page: the player's events while the view owns it, its
// buttons and the gestures on the picture. The three player outcomes are required; the view
// sends each optional message only when the delegate answers it (`answers`). Main thread only.
class LivePlayViewDelegate {
public:
    enum class Operation {
        BackClick,
        ListClick,
        ReloadClick,
        PlayClick,
        SoundClick,
        HandleSingleTap,
        HandleDoubleTap,
        PanGestureClick,
        BufferingStart,
        BufferingUpdate,
        BufferingEnd,
    };

    virtual ~LivePlayViewDelegate() = default;

    virtual bool answers(Operation) const { return false; }

    // The stream is open (the view has stretched the picture and shown the pause picture).
    virtual void LivePlayViewWithmediaPlayerDidPrepared(LivePlayView& view, kit::MediaPlayer& player) = 0;
    virtual void LivePlayViewWithmediaPlayerPlaybackComplete(LivePlayView& view, kit::MediaPlayer& player) = 0;
    // `message` says why, for the record; it is never shown.
    virtual void LivePlayViewWithmediaPlayerError(LivePlayView& view, kit::MediaPlayer& player,
        const std::string& message)
        = 0;

    virtual void LivePlayViewWithbackClick(LivePlayView&, kit::Button&) { }
    virtual void LivePlayViewWithListClick(LivePlayView&, kit::Button&) { }
    virtual void LivePlayViewWithReloadClick(LivePlayView&, kit::Button&) { }
    // The view has already set the play button's picture for what the next press does.
    virtual void LivePlayViewWithplayClick(LivePlayView&, kit::Button&) { }
    virtual void LivePlayViewWithSoundClick(LivePlayView&, kit::Button&) { }
    // A double tap is never also a single tap.
    virtual void LivePlayViewWithhandleSingleTap(LivePlayView&, kit::TapGestureRecognizer&) { }
    // The view has already set the play button's picture, as for the play button.
    virtual void LivePlayViewWithhandleDoubleTap(LivePlayView&, kit::TapGestureRecognizer&) { }
    // Every state change of a pan on the picture.
    virtual void LivePlayViewWithpanGestureClick(LivePlayView&, kit::PanGestureRecognizer&) { }
    virtual void LivePlayViewWithmediaPlayerBufferingStart(LivePlayView&, kit::MediaPlayer&) { }
    // `percent`: how far the refill has got, 0 to 100.
    virtual void LivePlayViewWithmediaPlayerBufferingUpdate(LivePlayView&, kit::MediaPlayer&, int /*percent*/) { }
    virtual void LivePlayViewWithmediaPlayerBufferingEnd(LivePlayView&, kit::MediaPlayer&) { }
};

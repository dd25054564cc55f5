#pragma once

#include "kit/media/MediaPlayerDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Slider.h"
#include "kit/ui/VideoView.h"
#include "kit/ui/View.h"
#include "src/playback/KSBplayVideoViewDelegate.h"
#include "src/playback/PlayerCarrier.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {
class MediaPlayer;
class PanGestureRecognizer;
class TapGestureRecognizer;
} // namespace kit

// The play page's player: the shared media player's picture on a carrier view, with the page's
// controls over it (a top bar with back button and title, a right-hand column with the list and
// favourite buttons, a bottom bar with play, next, slider, times and full screen), taps and
// pans on the picture, a loading indicator, the buffering ring and a first-load prompt. It
// decides nothing about playback beyond the play button's picture: every control and player
// event goes to the delegate.
//
// Two modes: portrait (the title hidden, as are the list and favourite buttons, the banner
// holder and the times) and landscape (all shown); the title's hidden state is the mode, and
// the page reads it too. Main thread only.
class KSBplayVideoView : public kit::View, public kit::MediaPlayerDelegate {
public:
    // Builds the controls, the gestures and sets the shared player up on the carrier, with this
    // view receiving its events. The view starts in portrait with its bars shown.
    static std::shared_ptr<KSBplayVideoView> make(const kit::Rect& frame);
    explicit KSBplayVideoView(const kit::Rect& frame);

    std::shared_ptr<KSBplayVideoViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<KSBplayVideoViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // The shared player; empty after setRelease.
    const std::shared_ptr<kit::MediaPlayer>& myMedia() const { return m_carrier.player(); }

    // A network source, then an asynchronous prepare; an empty text does nothing.
    void setDataUrl(std::string_view url);
    // Files of `folder` as one timeline (a downloaded episode), then an asynchronous prepare.
    void playFiles(const std::filesystem::path& folder, const std::vector<std::string>& names);
    // Resets and tears the player down and forgets it; the view never sets it up again.
    void setRelease();
    // Sets the shared player up on this view's carrier again, as at creation, for a page whose
    // player another view has taken meanwhile (a second play page pushed over it). A player
    // taken from another view resets first; either way the set-up event comes again. Nothing
    // after setRelease.
    void setUpPlayerAgain();
    // True adds the next button once; false does nothing (the flag is not kept).
    void setIsMultiset(bool isMultiset);
    // Landscape mode: shows the list and favourite buttons, the title, the banner holder and
    // the times. Portrait mode hides the same six.
    void HorizontalView();
    void PortraitView();
    // Hides or shows the three bars; in landscape the status bar and the banner holder follow.
    void setViewHidden(bool hidden);
    // The play button shows what the player does now ("全屏播放-暂停" while it plays), after a
    // change the page made itself: the end of the last episode, a seek that plays on from it. (A
    // press of the button or a double tap shows the state that follows the page's toggle.)
    void showPlayerState();

    // The loading indicator over the picture.
    void showLoadingVideo();
    void stopLoadingVideo();
    // The buffering ring over the picture (sonViewMovie), its progress (0 to 1), its removal.
    void showLoadingProVideoView();
    void setprogressf(double progress);
    void stopLoadingProVideoView();

    const std::shared_ptr<kit::View>& adViewBanner() const { return m_adViewBanner; }
    const std::shared_ptr<kit::Button>& btnBack() const { return m_btnBack; }
    const std::shared_ptr<kit::Label>& name() const { return m_name; }
    const std::shared_ptr<kit::Button>& btnList() const { return m_btnList; }
    const std::shared_ptr<kit::Button>& btnCollect() const { return m_btnCollect; }
    const std::shared_ptr<kit::View>& operationView() const { return m_operationView; }
    const std::shared_ptr<kit::VideoView>& VideoView() const { return m_carrier.videoView(); }
    const std::shared_ptr<kit::Button>& btnPlay() const { return m_btnPlay; }
    // Empty until setIsMultiset(true).
    const std::shared_ptr<kit::Button>& btnNext() const { return m_btnNext; }
    const std::shared_ptr<kit::Label>& currentTime() const { return m_currentTime; }
    const std::shared_ptr<kit::Slider>& slider() const { return m_slider; }
    const std::shared_ptr<kit::Label>& totalTime() const { return m_totalTime; }
    const std::shared_ptr<kit::Button>& btnFullScreen() const { return m_btnFullScreen; }
    const std::shared_ptr<kit::View>& backandshare() const { return m_backandshare; }
    const std::shared_ptr<kit::Label>& prompt() const { return m_prompt; }
    const std::shared_ptr<kit::View>& rightView() const { return m_rightView; }

    // The player's events, forwarded to the delegate.
    void mediaPlayerDidPrepare(kit::MediaPlayer& player) override;
    void mediaPlayerPlaybackComplete(kit::MediaPlayer& player) override;
    void mediaPlayerError(kit::MediaPlayer& player, const std::string& message) override;
    void mediaPlayerSetupPreference(kit::MediaPlayer& player) override;
    void mediaPlayerBufferingStart(kit::MediaPlayer& player) override;
    void mediaPlayerBufferingUpdate(kit::MediaPlayer& player, int percent) override;
    void mediaPlayerBufferingEnd(kit::MediaPlayer& player) override;

protected:
    void layoutSubviews() override;

private:
    void buildTopBar(const kit::Rect& frame);
    void buildRightColumn(const kit::Rect& frame);
    void buildBottomBar(const kit::Rect& frame);
    void wireControls();
    void addGess();
    void placeBottomBar(double width);
    bool isPortraitMode() const;
    std::vector<std::shared_ptr<kit::View>> landscapeOnlyViews() const;
    void tell(const std::function<void(KSBplayVideoViewDelegate&)>& call);

    void backClick(kit::View& sender);
    void ListClick();
    void CollectClick();
    void playClick();
    void nextClick();
    void sliderClickChanged();
    void UpDownChanged();
    void downChanged();
    void fullScreenClick();
    void handleSingleTap(kit::TapGestureRecognizer& recognizer);
    void handleDoubleTap(kit::TapGestureRecognizer& recognizer);
    void panGestureClick(kit::PanGestureRecognizer& recognizer);

    std::weak_ptr<KSBplayVideoViewDelegate> m_delegate;
    PlayerCarrier m_carrier;
    std::shared_ptr<kit::View> m_adViewBanner;
    std::shared_ptr<kit::Button> m_btnBack;
    std::shared_ptr<kit::Label> m_name;
    std::shared_ptr<kit::Button> m_btnList;
    std::shared_ptr<kit::Button> m_btnCollect;
    std::shared_ptr<kit::View> m_operationView;
    std::shared_ptr<kit::Button> m_btnPlay;
    std::shared_ptr<kit::Button> m_btnNext;
    std::shared_ptr<kit::Label> m_currentTime;
    std::shared_ptr<kit::Slider> m_slider;
    std::shared_ptr<kit::Label> m_totalTime;
    std::shared_ptr<kit::Button> m_btnFullScreen;
    std::shared_ptr<kit::View> m_backandshare;
    std::shared_ptr<kit::Label> m_prompt;
    std::shared_ptr<kit::View> m_rightView;
};

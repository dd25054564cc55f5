#pragma once

#include "kit/media/MediaPlayerDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/VideoView.h"
#include "kit/ui/View.h"
#include "src/live/LivePlayViewDelegate.h"
#include "src/playback/PlayerCarrier.h"

#include <functional>
#include <memory>
#include <string_view>

namespace kit {
class MediaPlayer;
class PanGestureRecognizer;
class TapGestureRecognizer;
} // namespace kit

// The live player's full-screen landscape view: the shared media player's picture on a video
// area, a top bar (back, programme name, reload), a bottom bar (play/pause, sound), the
// channel-list button at the right edge and a container for the ad banner. It owns the player
// until setRelease and turns the player's events, its buttons and the taps, double taps and pans
// on the picture into messages to its delegate; it decides nothing about playback beyond the play
// button's picture. There is no seeking and no sharing. Main thread only.
class LivePlayView : public kit::View, public kit::MediaPlayerDelegate {
public:
    // Builds the subviews for `frame` (the landscape screen), the gestures, and sets the shared
    // player up on the video area with this view receiving its events.
    static std::shared_ptr<LivePlayView> make(const kit::Rect& frame);
    explicit LivePlayView(const kit::Rect& frame);

    std::shared_ptr<LivePlayViewDelegate> livePlayViewDelegate() const { return m_delegate.lock(); }
    void setLivePlayViewDelegate(std::weak_ptr<LivePlayViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // The shared player; empty after setRelease.
    const std::shared_ptr<kit::MediaPlayer>& myMedia() const { return m_carrier.player(); }

    // Plays `url` exactly as given: the player takes it as its source and prepares. An empty text
    // changes nothing.
    void setDataUrl(std::string_view url);
    // Resets and tears the player down and forgets it; nothing plays in this view afterwards.
    void setRelease();
    // The buffering ring over the picture, its progress (0 to 1), its removal.
    void showLoadingProVideoView();
    void setprogressf(double progress);
    void stopLoadingProVideoView();
    // Hides a loading indicator on the picture, if one shows.
    void stopLoadingVideo();

    const std::shared_ptr<kit::VideoView>& VideoView() const { return m_carrier.videoView(); }
    const std::shared_ptr<kit::View>& backShareListView() const { return m_backShareListView; }
    const std::shared_ptr<kit::Button>& btnBack() const { return m_btnBack; }
    const std::shared_ptr<kit::Label>& name() const { return m_name; }
    const std::shared_ptr<kit::Button>& btnReload() const { return m_btnReload; }
    const std::shared_ptr<kit::Button>& btnList() const { return m_btnList; }
    const std::shared_ptr<kit::View>& adViewBanner() const { return m_adViewBanner; }
    const std::shared_ptr<kit::View>& operationView() const { return m_operationView; }
    const std::shared_ptr<kit::Button>& btnPlay() const { return m_btnPlay; }
    const std::shared_ptr<kit::Button>& btnSound() const { return m_btnSound; }

    void mediaPlayerDidPrepare(kit::MediaPlayer& player) override;
    void mediaPlayerPlaybackComplete(kit::MediaPlayer& player) override;
    void mediaPlayerError(kit::MediaPlayer& player, const std::string& message) override;
    void mediaPlayerBufferingStart(kit::MediaPlayer& player) override;
    void mediaPlayerBufferingUpdate(kit::MediaPlayer& player, int percent) override;
    void mediaPlayerBufferingEnd(kit::MediaPlayer& player) override;

    static constexpr const char* kSoundPicture = "全屏播放-有声";
    static constexpr const char* kMutePicture = "全屏播放-静音";
    static constexpr const char* kDefaultName = "当前节目";

private:
    void buildTopBar(double width);
    void buildBottomBar(double width, double height);
    void wireButtons();
    void addGess();
    void send(LivePlayViewDelegate::Operation operation, const std::function<void(LivePlayViewDelegate&)>& message);

    void backClick();
    void listClick();
    void reloadClick();
    void playClick();
    void soundClick();
    void handleSingleTap(kit::TapGestureRecognizer& recognizer);
    void handleDoubleTap(kit::TapGestureRecognizer& recognizer);
    void panGestureClick(kit::PanGestureRecognizer& recognizer);

    std::weak_ptr<LivePlayViewDelegate> m_delegate;
    PlayerCarrier m_carrier;
    std::shared_ptr<kit::View> m_backShareListView;
    std::shared_ptr<kit::Button> m_btnBack;
    std::shared_ptr<kit::Label> m_name;
    std::shared_ptr<kit::Button> m_btnReload;
    std::shared_ptr<kit::Button> m_btnList;
    std::shared_ptr<kit::View> m_adViewBanner;
    std::shared_ptr<kit::View> m_operationView;
    std::shared_ptr<kit::Button> m_btnPlay;
    std::shared_ptr<kit::Button> m_btnSound;
};

#pragma once

#include "kit/base/Value.h"
#include "kit/services/AdBannerView.h"
#include "kit/ui/PropertyObservers.h"
#include "kit/ui/TableView.h"
#include "src/live/LiveAdSlots.h"
#include "src/live/LiveChannelTable.h"
#include "src/live/LivePlayView.h"
#include "src/live/LivePlayViewDelegate.h"
#include "src/live/ProgrammeSchedule.h"
#include "src/playback/SoundAndBrightness.h"
#include "src/widgets/KSBBaseViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {
class Timer;
}
class progressView;

// Plays one live channel full screen, in landscape only. It asks the server for the channel's
// stream and schedule, plays the stream URL exactly as given, and names the programme on air,
// worked out again from the schedule each time the controls reappear. Over the picture: a channel
// table in the right third to switch channels of the category, play/pause, mute, reload, volume
// and brightness swipes, an ad banner and interstitials. The controls hide 4 s after each
// prepare. The back button, the only way out, tears the player down and restores portrait, the
// navigation bar, the status bar and the idle timer. Timers and delayed calls hold the page
// weakly. The channel table, the ads and the sound and brightness are its collaborators. Main
// thread only.
class LivePlayViewController : public KSBBaseViewController, public LivePlayViewDelegate {
public:
    // Inputs, set before the page loads: the channel to play and the category's channels.
    const kit::Value& modelDic() const { return m_modelDic; }
    void setModelDic(kit::Value channel) { m_modelDic = std::move(channel); }
    const std::shared_ptr<const kit::Array>& listArray() const { return m_listArray; }
    void setListArray(std::shared_ptr<const kit::Array> channels) { m_listArray = std::move(channels); }

    // Asks for the detail of `modelDic` and plays its stream.
    void requestDatasAndPlay();
    // Moves the programme label along the schedule from `currentName` to the programme on air.
    void checkAndUpdateTheName();
    // Hides the top bar, the channel-list button and the bottom bar; the channel table stays.
    void hidTwoView();

    const std::shared_ptr<LivePlayView>& playView() const { return m_playView; }
    const std::shared_ptr<kit::TableView>& tableView() const { return m_channels->tableView(); }
    const std::shared_ptr<kit::AdBannerView>& adView() const { return m_ads->adView(); }
    // The brightness panel while a brightness swipe shows it.
    const std::shared_ptr<progressView>& pro() const { return m_sound->panel(); }
    const std::shared_ptr<kit::Timer>& myTimer() const { return m_myTimer; }
    bool isadviewShow() const { return m_isadviewShow; }
    const kit::Value& nowModelDic() const { return m_nowModelDic; }
    const ProgrammeSchedule& zhiBoProgram() const { return m_zhiBoProgram; }
    const std::optional<std::string>& currentName() const { return m_currentName; }

    // Milliseconds since 1970-01-01 UTC, for the programme name; the system clock unless set.
    using WallClock = std::function<double()>;
    void setWallClock(WallClock clock) { m_wallClock = std::move(clock); }

    // Landscape right only while it plays; once the back button has torn the player down, the page
    // turns back to portrait with the device before it leaves.
    bool shouldAutorotate() const override { return true; }
    kit::OrientationMask supportedInterfaceOrientations() const override;
    // The back key does what the player's back button does, while that takes touches.
    bool goBack() override { return m_playView && m_playView->btnBack()->activate(); }

    // The player view's messages.
    bool answers(Operation operation) const override;
    void LivePlayViewWithmediaPlayerDidPrepared(LivePlayView& view, kit::MediaPlayer& player) override;
    void LivePlayViewWithmediaPlayerPlaybackComplete(LivePlayView& view, kit::MediaPlayer& player) override;
    void LivePlayViewWithmediaPlayerError(LivePlayView& view, kit::MediaPlayer& player,
        const std::string& message) override;
    void LivePlayViewWithbackClick(LivePlayView& view, kit::Button& button) override;
    void LivePlayViewWithListClick(LivePlayView& view, kit::Button& button) override;
    void LivePlayViewWithReloadClick(LivePlayView& view, kit::Button& button) override;
    void LivePlayViewWithplayClick(LivePlayView& view, kit::Button& button) override;
    void LivePlayViewWithSoundClick(LivePlayView& view, kit::Button& button) override;
    void LivePlayViewWithhandleSingleTap(LivePlayView& view, kit::TapGestureRecognizer& recognizer) override;
    void LivePlayViewWithhandleDoubleTap(LivePlayView& view, kit::TapGestureRecognizer& recognizer) override;
    void LivePlayViewWithpanGestureClick(LivePlayView& view, kit::PanGestureRecognizer& recognizer) override;
    void LivePlayViewWithmediaPlayerBufferingStart(LivePlayView& view, kit::MediaPlayer& player) override;
    void LivePlayViewWithmediaPlayerBufferingUpdate(LivePlayView& view, kit::MediaPlayer& player, int percent) override;
    void LivePlayViewWithmediaPlayerBufferingEnd(LivePlayView& view, kit::MediaPlayer& player) override;

    static constexpr double kHideAfter = 4.0;
    static constexpr const char* kCannotPlay = "无法播放，请重新加载";

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void addPlayView();
    void addListTable();
    void detailArrived(const kit::Value& reply);
    void topBarHiddenChanged();
    void scheduleHideTimer();
    void hideControlsSoon();
    void channelChosen(const kit::Value& channel);
    // Pauses while playing, with an interstitial, or starts.
    void togglePlayback();
    kit::MediaPlayer* player() const;

    std::shared_ptr<SoundAndBrightness> m_sound { std::make_shared<SoundAndBrightness>() };
    std::shared_ptr<kit::Timer> m_myTimer;
    bool m_isadviewShow { false };
    std::shared_ptr<LivePlayView> m_playView;
    std::shared_ptr<LiveAdSlots> m_ads;
    std::shared_ptr<LiveChannelTable> m_channels;
    kit::Value m_modelDic { kit::Dictionary {} };
    kit::Value m_nowModelDic;
    std::shared_ptr<const kit::Array> m_listArray { std::make_shared<const kit::Array>() };
    ProgrammeSchedule m_zhiBoProgram;
    std::optional<std::string> m_currentName;
    std::shared_ptr<kit::Observation> m_topBarObservation;
    WallClock m_wallClock;
    bool m_leaving { false };
};

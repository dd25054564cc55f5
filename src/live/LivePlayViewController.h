#pragma once

#include "kit/base/Value.h"
#include "kit/services/AdBannerDelegate.h"
#include "kit/services/AdBannerView.h"
#include "kit/services/AdBrowserDelegate.h"
#include "kit/services/AdInterstitialDelegate.h"
#include "kit/ui/PropertyObservers.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "src/live/LivePlayView.h"
#include "src/live/LivePlayViewDelegate.h"
#include "src/live/ProgrammeSchedule.h"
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
// weakly. Main thread only.
class LivePlayViewController : public KSBBaseViewController,
                               public LivePlayViewDelegate,
                               public kit::TableViewDataSource,
                               public kit::TableViewDelegate,
                               public kit::AdBannerDelegate,
                               public kit::AdInterstitialDelegate,
                               public kit::AdBrowserDelegate {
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
    void HidTable();
    // The interstitial: the back button takes no touches until 3.3 s later (or until the ad
    // expires or is dismissed); it shows after 0.3 s.
    void AdviewInstertView();
    void delayMethod();
    void expiration();

    const std::shared_ptr<LivePlayView>& playView() const { return m_playView; }
    const std::shared_ptr<kit::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<kit::AdBannerView>& adView() const { return m_adView; }
    const std::shared_ptr<progressView>& pro() const { return m_pro; }
    const std::shared_ptr<kit::Timer>& myTimer() const { return m_myTimer; }
    bool isadviewShow() const { return m_isadviewShow; }
    double systemVolumeBefore() const { return m_systemVolumeBefore; }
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

    // The channel table.
    int numberOfRowsInSection(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForHeaderInSection(kit::TableView&, int section) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

    // The ad service: this page presents the ads' full-screen views; an interstitial that expires
    // or is dismissed gives the back button its touches back.
    std::shared_ptr<kit::ViewController> viewControllerForPresentingAds() override;
    bool adInterstitialDidExpire(kit::AdInterstitial& interstitial) override;
    void adInterstitialDidDismiss(kit::AdInterstitial& interstitial) override;

    static constexpr double kHideAfter = 4.0;
    static constexpr double kInterstitialDelay = 0.3;
    static constexpr double kBackReturnsAfter = 3.0;
    static constexpr double kRowFlashDuration = 0.3;
    static constexpr double kTableHidesAfter = 0.5;
    static constexpr double kTableShowDuration = 0.2;
    static constexpr double kPanelFadeDuration = 0.5;
    static constexpr double kStep = 0.01;
    static constexpr const char* kCannotPlay = "无法播放，请重新加载";
    static constexpr const char* kBrightnessPicture = "更多-屏幕亮度-大";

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
    void makeBanner();
    void showBanner();
    void setSoundPicture(bool muted);
    void panBegan(kit::PanGestureRecognizer& recognizer);
    void panChanged(kit::PanGestureRecognizer& recognizer);
    void panEnded();
    void changeVolume(double velocityY);
    void changeBrightness(double velocityY);
    void backTakesTouches(bool takes);
    kit::MediaPlayer* player() const;
    // Runs `action` on the page after `seconds`, unless the page is gone by then.
    void after(double seconds, void (LivePlayViewController::*action)());

    std::shared_ptr<progressView> m_pro;
    double m_systemVolumeBefore { 0 };
    std::shared_ptr<kit::Timer> m_myTimer;
    bool m_isadviewShow { false };
    std::shared_ptr<LivePlayView> m_playView;
    std::shared_ptr<kit::AdBannerView> m_adView;
    std::shared_ptr<kit::TableView> m_tableView;
    kit::Value m_modelDic { kit::Dictionary {} };
    kit::Value m_nowModelDic;
    std::shared_ptr<const kit::Array> m_listArray { std::make_shared<const kit::Array>() };
    ProgrammeSchedule m_zhiBoProgram;
    std::optional<std::string> m_currentName;
    std::shared_ptr<kit::Observation> m_topBarObservation;
    WallClock m_wallClock;
    bool m_leaving { false };
    bool m_panVertical { false };
    bool m_panRightHalf { false };
};

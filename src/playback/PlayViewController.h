#pragma once

#include "kit/base/Value.h"
#include "kit/services/AdBannerDelegate.h"
#include "kit/services/AdBrowserDelegate.h"
#include "kit/services/AdInterstitialDelegate.h"
#include "kit/ui/AlertViewDelegate.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Orientation.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "src/app/KSBBacktoApplicationsDelegate.h"
#include "src/app/KSBBaseViewController.h"
#include "src/model/KSBVideoDetailListSingleModel.h"
#include "src/model/KSBVideoDetailModel.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/playback/KSBListVideoViewDelegate.h"
#include "src/playback/KSBMultipleChoiceViewDelegate.h"
#include "src/playback/KSBplayVideoViewDelegate.h"
#include "src/playback/PlayAdSlots.h"
#include "src/playback/PlayDownloadPicker.h"
#include "src/playback/PlayEpisodeList.h"
#include "src/playback/PlayFavourite.h"
#include "src/playback/PlayFullScreen.h"
#include "src/playback/PlayRatingPrompt.h"
#include "src/playback/PlayPortraitLayout.h"
#include "src/playback/PlayerControls.h"
#include "src/playback/PlaySourceChain.h"
#include "src/playback/seriesTableViewCellDelegate.h"
#include "src/widgets/KSBSengmentedControlDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class AdBannerView;
class AdInterstitial;
class AlertView;
class Button;
class Label;
class MediaPlayer;
class PanGestureRecognizer;
class Slider;
class TableView;
class TableViewCell;
class TapGestureRecognizer;
class Timer;
class View;
}
class IntroductionTextView;
class KSBListVideoView;
class KSBMultipleChoiceView;
class KSBSengmentedControl;
class KSBplayVideoView;

// The page on which every video plays. Its opener sets the inputs and pushes it; the page asks for
// the video's detail, picks the episode (the one given, else the last one watched), tries the
// episode's sources in order (a downloaded file, a rewritten direct address, or an address the
// server resolves from an outside page), plays the first that prepares and answers the player's
// events. Around that it lays out the portrait and full-screen arrangements with the episode lists,
// answers the player's controls and gestures, keeps the watch history and the favourite, queues
// downloads, and on leaving may ask for a rating. Ads fill three slots.
//
// The page keeps its inputs, its flow and its views, and hands each role to a collaborator it owns:
// PlayEpisodeList (episodes, segments, the playing position, the episode table), PlaySourceChain
// (sources and the resolution chain), PlayHistoryRecorder (resume position, history record),
// PlayDownloadPicker (download requests), PlayFullScreen (rotation, the mute switch),
// PlayerControls (position display, slider, pans), PlayPortraitLayout (the bar, the switch and the
// list or introduction below the player), PlayAdSlots (the banners, the interstitial's timing) and
// PlayRatingPrompt (where leaving goes, the rating prompt) and PlayFavourite (the favourite state). Its own files: PlayViewController.cpp (load,
// detail, episode choice, player events), ...Sources.cpp, ...Layout.cpp (views, episode-list answers,
// rotation), ...Controls.cpp (controls, foreground changes), ...History.cpp (history, favourites),
// ...Downloads.cpp and ...Leaving.cpp (leaving, rating prompt, ads). Main thread only, apart from
// the history job.
class PlayViewController final : public KSBBaseViewController,
                                 public KSBplayVideoViewDelegate,
                                 public KSBBacktoApplicationsDelegate,
                                 public KSBSengmentedControlDelegate,
                                 public seriesTableViewCellDelegate,
                                 public KSBListVideoViewDelegate,
                                 public KSBMultipleChoiceViewDelegate,
                                 public kit::TableViewDataSource,
                                 public kit::TableViewDelegate,
                                 public kit::AlertViewDelegate,
                                 public kit::AdBannerDelegate,
                                 public kit::AdInterstitialDelegate,
                                 public kit::AdBrowserDelegate {
public:
    using Episode = KSBVideoDetailListSingleModel;
    using EpisodeList = std::vector<std::shared_ptr<Episode>>;

    // Episodes in one segment of the episode lists.
    static constexpr std::int64_t KSBEpisodeSegmentSize = PlayEpisodeList::kSegmentSize;

    PlayViewController();
    ~PlayViewController() override;

    // Inputs, set by the opener before the push.
    // The video; every opener sets it.
    const std::shared_ptr<KSBVideoInfoModel>& Model() const { return m_model; }
    // A page without one plays an empty record.
    void setModel(std::shared_ptr<KSBVideoInfoModel> model);
    // Opened from the watch history: the 0-based episode and the position to resume in
    // milliseconds (0: the position comes from the history file).
    bool isFromRecent() const { return m_isFromRecent; }
    void setIsFromRecent(bool fromRecent) { m_isFromRecent = fromRecent; }
    std::int64_t currentRecentNumber() const { return m_currentRecentNumber; }
    void setCurrentRecentNumber(std::int64_t number) { m_currentRecentNumber = number; }
    std::int64_t recentTimeNumber() const { return m_recentTimeNumber; }
    void setRecentTimeNumber(std::int64_t milliseconds) { m_recentTimeNumber = milliseconds; }
    // Plays a downloaded episode (Singletype) from its file; the page is then landscape only.
    bool isFromOffLine() const { return m_isFromOffLine; }
    void setIsFromOffLine(bool fromOffLine) { m_isFromOffLine = fromOffLine; }
    // Opened from a download that has not finished: the episode plays online.
    bool notFinishLoad() const { return m_notFinishLoad; }
    void setNotFinishLoad(bool notFinished) { m_notFinishLoad = notFinished; }
    // With isFromOffLine or notFinishLoad: the 0-based episode.
    std::int64_t currentLoadNumber() const { return m_currentLoadNumber; }
    void setCurrentLoadNumber(std::int64_t number) { m_currentLoadNumber = number; }
    // With isFromOffLine: the downloaded episode; afterwards the episode being played.
    const std::shared_ptr<Episode>& Singletype() const { return m_singletype; }
    void setSingletype(std::shared_ptr<Episode> episode) { m_singletype = std::move(episode); }
    // The poster carried in from a history or download record.
    const std::optional<kit::Data>& imagedata() const { return m_imagedata; }
    void setImagedata(std::optional<kit::Data> data) { m_imagedata = std::move(data); }
    // Opened by the rate-the-app page: leaving returns to classController.
    bool isEvaluation() const { return m_isEvaluation; }
    void setIsEvaluation(bool evaluation) { m_isEvaluation = evaluation; }
    std::shared_ptr<kit::ViewController> classController() const { return m_classController.lock(); }
    void setClassController(std::weak_ptr<kit::ViewController> controller) { m_classController = std::move(controller); }

    // Rotation
    bool shouldAutorotate() const override { return true; }
    kit::OrientationMask supportedInterfaceOrientations() const override;
    void willAnimateRotationTo(kit::InterfaceOrientation orientation, double duration) override;

    // Detail, episodes and sources
    void setDataVoieoDetail();
    // Plays source `source` of episode `episode` (both 0-based).
    void startPlayVoieo(std::int64_t episode, std::int64_t source);
    // The resolution chain (ResolutionChain) from the given step: `completion` gets the playable
    // address; a failure at any step ends the chain silently.
    using ResolvedUrlBlock = std::function<void(const std::string& url)>;
    void dealWithUrlWithIdWithUrlWithDownLoadFinishWithStepWithDataWithBlock(const kit::Value& episodeId,
        const std::string& url, bool downloaded, const std::string& step, const std::string& data,
        ResolvedUrlBlock completion);

    // Player view: player events
    void KSBplayVideoViewWithmediaPlayerDidPrepared(KSBplayVideoView& view, kit::MediaPlayer& player) override;
    void KSBplayVideoViewWithmediaPlayerPlaybackComplete(KSBplayVideoView& view, kit::MediaPlayer& player) override;
    void KSBplayVideoViewWithmediaPlayerError(KSBplayVideoView& view, kit::MediaPlayer& player, const std::string& message) override;
    void KSBplayVideoViewWithmediaPlayerSetupPlayerPreference(KSBplayVideoView& view, kit::MediaPlayer& player) override;
    void KSBplayVideoViewWithmediaPlayerBufferingStart(KSBplayVideoView& view, kit::MediaPlayer& player) override;
    void KSBplayVideoViewWithmediaPlayerBufferingUpdate(KSBplayVideoView& view, kit::MediaPlayer& player, int percent) override;
    void KSBplayVideoViewWithmediaPlayerBufferingEnd(KSBplayVideoView& view, kit::MediaPlayer& player) override;
    // Player view: controls
    void KSBplayVideoViewWithnextClick(KSBplayVideoView& view, kit::Button& button) override;
    void KSBplayVideoViewWithbackClick(KSBplayVideoView& view, kit::View& sender) override;
    void KSBplayVideoViewWithListClick(KSBplayVideoView& view, kit::Button& button) override;
    void KSBplayVideoViewWithCollectClick(KSBplayVideoView& view, kit::Button& button) override;
    void KSBplayVideoViewWithplayClick(KSBplayVideoView& view, kit::Button& button) override;
    void KSBplayVideoViewWithsliderdownChanged(KSBplayVideoView& view, kit::Slider& slider) override;
    void KSBplayVideoViewWithsliderClickChanged(KSBplayVideoView& view, kit::Slider& slider) override;
    void KSBplayVideoViewWithsliderUpDownChanged(KSBplayVideoView& view, kit::Slider& slider) override;
    void KSBplayVideoViewWithfullScreenClick(KSBplayVideoView& view, kit::Button& button) override;
    void KSBplayVideoViewWithhandleSingleTap(KSBplayVideoView& view, kit::TapGestureRecognizer& recognizer) override;
    void KSBplayVideoViewWithhandleDoubleTap(KSBplayVideoView& view, kit::TapGestureRecognizer& recognizer) override;
    void KSBplayVideoViewWithpanGestureClick(KSBplayVideoView& view, kit::PanGestureRecognizer& recognizer) override;

    // Controls
    static std::string timeFormatted(std::int64_t seconds);
    void syncUIStatus();

    // The app resigns and regains the active state.
    void OutApplication() override;
    void backApplication() override;

    // Layout and episode lists
    void subViewS();
    void resultReload(const EpisodeList& episodes);
    // The top ancestor of a category dictionary.
    static kit::Value ParentD(const kit::Value& category);
    void PortraitToLandscape();
    void letViewFullFromOffLine();
    void hySegmentedControlSelectAtIndex(int index, KSBSengmentedControl& control) override;
    void seriesTableViewBtnDelegate(seriesTableViewCell& cell, int index) override;
    void KSBListVideo(KSBListVideoView& list, const kit::IndexPath& indexPath) override;
    int numberOfRowsInSection(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(kit::TableView& table, int section) override;
    std::optional<double> heightForFooterInSection(kit::TableView& table, int section) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

    // History and favourites
    // Queues the write of the playing episode's record, once playback has been prepared at least
    // once: what the record needs is taken now, the poster fetch and the file change run on a
    // background queue.
    void recordHistoryToFile();
    void checkIsCollected();
    void CollectClick();
    void collctionClick(kit::Button& sender);

    // Download requests
    void cacheClick(kit::Button& sender);
    void KSBMultipleChoiceViewSelectDataArrayWithArrayWitchNumber(KSBMultipleChoiceView& picker,
        const EpisodeList& episodes, const std::vector<std::string>& rows) override;
    void LoadSingleVideoFromSelectDataArrayWithArrayWitchNumber(const EpisodeList& episodes,
        const std::vector<std::string>& rows);
    void loadShowErrorOrNot(bool error);
    // Decimal texts of the ids of the video's episodes in the download list.
    static std::vector<std::string> readCacheFileFromId(const kit::Value& movieId);
    static bool ifIsInLoadList(const kit::Value& episodeId);

    // Leaving, rating prompt, ads
    void alertViewClickedButtonAtIndex(kit::AlertView& alert, int index) override;
    void AdviewInstertView();
    void delayMethod();
    void expiration();
    void adBannerDidDeleteAd(kit::AdBannerView& banner) override;
    std::shared_ptr<kit::ViewController> viewControllerForPresentingAds() override;
    void adInterstitialWillPresent(kit::AdInterstitial& interstitial) override;
    bool adInterstitialDidExpire(kit::AdInterstitial& interstitial) override;
    void adInterstitialDidDismiss(kit::AdInterstitial& interstitial) override;

    // Views and state the tests and the automation driver read.
    const std::shared_ptr<KSBplayVideoView>& playView() const { return m_playView; }
    const std::shared_ptr<kit::TableView>& tableView() const { return m_episodes.table(); }
    const std::shared_ptr<KSBSengmentedControl>& sengment() const { return m_portrait.switchControl(); }
    const std::shared_ptr<KSBSengmentedControl>& sengment2() const { return m_episodes.segmentControl(); }
    const std::shared_ptr<kit::Button>& collectionBtn() const { return m_portrait.favouriteButton(); }
    const std::shared_ptr<kit::Button>& cacheBtn() const { return m_portrait.cacheButton(); }
    const std::shared_ptr<kit::View>& threeBtnView() const { return m_portrait.bar(); }
    const std::shared_ptr<kit::View>& changeView() const { return m_portrait.area(); }
    const std::shared_ptr<IntroductionTextView>& introduceTextView() const { return m_portrait.introduction(); }
    const std::shared_ptr<kit::AdBannerView>& adView() const { return m_ads.listBanner(); }
    const std::shared_ptr<kit::AdBannerView>& FulladView() const { return m_ads.fullScreenBanner(); }
    const std::shared_ptr<KSBListVideoView>& list() const { return m_list; }
    const std::shared_ptr<KSBMultipleChoiceView>& multipleChoiceView() const { return m_downloads.picker(); }
    const std::shared_ptr<kit::AlertView>& ratingAlert() const { return m_rating.alert(); }
    const EpisodeList& urlArray() const { return m_episodes.episodes(); }
    const EpisodeList& sengmentUrlArray() const { return m_episodes.segmentEpisodes(); }
    const std::shared_ptr<KSBVideoDetailModel>& dataResult() const { return m_dataResult; }
    std::int64_t movieNumq() const { return m_sources->episode(); }
    std::int64_t playInSourceNum() const { return m_sources->source(); }
    bool ComplexFlag() const { return m_sources->complex(); }
    const std::optional<std::string>& currentURLString() const { return m_sources->sourceUrl(); }
    std::int64_t rowInSengment() const { return m_episodes.rowInSegment(); }
    std::int64_t playInSengment() const { return m_episodes.playingSegment(); }
    std::int64_t selectIndex() const { return m_episodes.shownSegment(); }
    std::int64_t sengmentNum() const { return m_episodes.segmentCount(); }
    const std::string& historyRecord() const { return m_episodes.playingNumber(); }
    bool isVariety() const { return m_episodes.isVariety(); }
    bool playStartTime() const { return m_playStartTime; }
    bool isadviewShow() const { return m_isadviewShow; }
    bool playError() const { return m_playError; }
    bool isTimer() const { return m_controls->isFollowing(); }
    std::int64_t TimeNumber() const { return m_controls->duration(); }
    std::int64_t currentTimeNumber() const { return m_currentTimeNumber; }
    double TimingNumber() const { return m_controls->autoHideTicks(); }
    const std::vector<std::string>& haveCacheArray() const { return m_downloads.queued(); }
    bool hasDeparted() const { return m_departed; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // Load and flow (PlayViewController.cpp)
    void takeDetailReply(const kit::Value& reply);
    std::int64_t chooseFirstEpisode();
    void playNextEpisode();

    // Layout (PlayViewControllerLayout.cpp)
    void rotationBody(kit::InterfaceOrientation orientation);
    void layOutPortrait();
    std::shared_ptr<kit::View> landscapeBanner(kit::Size holder);
    PlayAdSlots::BannerDelegates bannerDelegates();
    void chooseEpisode(std::int64_t index);
    void reclaimPlayerIfLost();

    // Controls (PlayViewControllerControls.cpp)
    void togglePlayback();
    bool isLandscapeMode() const;

    // Leaving and the application delegate (PlayViewControllerLeaving.cpp)
    void registerInBackSlot();
    void installRotationHandler();
    void departure(bool mayReturnToOpener);
    void popPage(bool animated);
    void enableBackButton();

    // Inputs
    std::shared_ptr<KSBVideoInfoModel> m_model;
    bool m_isFromRecent { false };
    std::int64_t m_currentRecentNumber { 0 };
    std::int64_t m_recentTimeNumber { 0 };
    bool m_isFromOffLine { false };
    bool m_notFinishLoad { false };
    std::int64_t m_currentLoadNumber { 0 };
    std::shared_ptr<Episode> m_singletype;
    std::optional<kit::Data> m_imagedata;
    bool m_isEvaluation { false };
    std::weak_ptr<kit::ViewController> m_classController;

    // Flow
    // The episodes, their segments and the playing position.
    PlayEpisodeList m_episodes;
    std::shared_ptr<KSBVideoDetailModel> m_dataResult;
    // The episode and source tried, and how it reached the player.
    std::shared_ptr<PlaySourceChain> m_sources { std::make_shared<PlaySourceChain>() };
    bool m_playStartTime { true };
    bool m_isadviewShow { true };
    bool m_playError { false };
    std::int64_t m_currentTimeNumber { 0 };
    std::shared_ptr<kit::Timer> m_timer;
    // The position when another page took the player from this one, to resume there.
    std::optional<std::int64_t> m_positionWhenCovered;

    // Views
    std::shared_ptr<KSBplayVideoView> m_playView;
    // The bar, the switch and the list or introduction below the player.
    PlayPortraitLayout m_portrait;
    // The favourite state on the server and on the buttons.
    PlayFavourite m_favourite;
    std::shared_ptr<KSBListVideoView> m_list;

    // Controls
    PlayFullScreen m_fullScreen;
    std::shared_ptr<PlayerControls> m_controls { std::make_shared<PlayerControls>() };

    // Downloads
    PlayDownloadPicker m_downloads;

    // The banners and the interstitial's timing.
    PlayAdSlots m_ads;

    // Leaving
    bool m_departed { false };
    // Where leaving goes and the rating prompt before it.
    PlayRatingPrompt m_rating;
};

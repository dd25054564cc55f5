#pragma once

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "kit/services/AdBannerDelegate.h"
#include "kit/services/AdBrowserDelegate.h"
#include "kit/services/AdInterstitialDelegate.h"
#include "kit/ui/AlertViewDelegate.h"
#include "kit/ui/Orientation.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "src/model/KSBVideoDetailListSingleModel.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/playback/KSBListVideoViewDelegate.h"
#include "src/playback/KSBMultipleChoiceViewDelegate.h"
#include "src/playback/KSBplayVideoViewDelegate.h"
#include "src/playback/PlayAdSlots.h"
#include "src/playback/PlayDetail.h"
#include "src/playback/PlayDownloadPicker.h"
#include "src/playback/PlayEpisodeList.h"
#include "src/playback/PlayFavourite.h"
#include "src/playback/PlayFullScreen.h"
#include "src/playback/PlayInputs.h"
#include "src/playback/PlayLandscapeList.h"
#include "src/playback/PlayPortraitLayout.h"
#include "src/playback/PlayRatingPrompt.h"
#include "src/playback/PlaySourceChain.h"
#include "src/playback/PlaySourceChainDelegate.h"
#include "src/playback/PlayerControls.h"
#include "src/playback/PlayerEvents.h"
#include "src/playback/seriesTableViewCellDelegate.h"
#include "src/widgets/KSBBacktoApplicationsDelegate.h"
#include "src/widgets/KSBBaseViewController.h"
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
class MediaPlayer;
class PanGestureRecognizer;
class Slider;
class TableView;
class TableViewCell;
class TapGestureRecognizer;
class View;
} // namespace kit
class IntroductionTextView;
class KSBListVideoView;
class KSBMultipleChoiceView;
class KSBSengmentedControl;
class KSBplayVideoView;

// The page on which every video plays. Its opener sets the inputs and pushes it; the page asks for
// the video's detail and, once it came and the watch history is read, picks the episode (the one
// given, else the last one watched), tries the
// episode's sources in order, plays the first that prepares and answers the player's events. Around
// that it lays out the portrait and full-screen arrangements with the episode lists, answers the
// player's controls and gestures, keeps the watch history and the favourite, queues downloads, and
// on leaving may ask for a rating. Ads fill three slots.
//
// The page keeps every operation its openers, its views and the application delegate call, and the
// flow between them; each role is a collaborator it owns, with one job, holding nothing of the page.
// An operation that is one call to a collaborator is defined below; the others live in the page's
// files: PlayViewController.cpp (load, detail, sources, player events), ...Layout.cpp (views,
// episode lists, rotation, appearance), ...Controls.cpp (controls, foreground changes),
// ...History.cpp, ...Downloads.cpp and ...Leaving.cpp (leaving, ads). Main thread only, apart from
// the history job.
class PlayViewController final : public KSBBaseViewController,
                                 public KSBplayVideoViewDelegate,
                                 public PlaySourceChainDelegate,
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

    // Inputs, set by the opener before the push (PlayInputs says what each means).
    const std::shared_ptr<KSBVideoInfoModel>& Model() const { return m_inputs.model; }
    void setModel(std::shared_ptr<KSBVideoInfoModel> model);
    bool isFromRecent() const { return m_inputs.fromRecent; }
    void setIsFromRecent(bool fromRecent) { m_inputs.fromRecent = fromRecent; }
    std::int64_t currentRecentNumber() const { return m_inputs.recentNumber; }
    void setCurrentRecentNumber(std::int64_t number) { m_inputs.recentNumber = number; }
    std::int64_t recentTimeNumber() const { return m_inputs.recentTime; }
    void setRecentTimeNumber(std::int64_t milliseconds) { m_inputs.recentTime = milliseconds; }
    bool isFromOffLine() const { return m_inputs.fromOffLine; }
    void setIsFromOffLine(bool fromOffLine) { m_inputs.fromOffLine = fromOffLine; }
    bool notFinishLoad() const { return m_inputs.notFinishLoad; }
    void setNotFinishLoad(bool notFinished) { m_inputs.notFinishLoad = notFinished; }
    std::int64_t currentLoadNumber() const { return m_inputs.loadNumber; }
    void setCurrentLoadNumber(std::int64_t number) { m_inputs.loadNumber = number; }
    const std::shared_ptr<Episode>& Singletype() const { return m_inputs.singletype; }
    void setSingletype(std::shared_ptr<Episode> episode) { m_inputs.singletype = std::move(episode); }
    const std::optional<kit::Data>& imagedata() const { return m_inputs.imagedata; }
    void setImagedata(std::optional<kit::Data> data) { m_inputs.imagedata = std::move(data); }
    bool isEvaluation() const { return m_inputs.evaluation; }
    void setIsEvaluation(bool evaluation) { m_inputs.evaluation = evaluation; }
    std::shared_ptr<kit::ViewController> classController() const { return m_inputs.classController.lock(); }
    void setClassController(std::weak_ptr<kit::ViewController> controller)
    {
        m_inputs.classController = std::move(controller);
    }

    // Rotation
    bool shouldAutorotate() const override { return true; }
    kit::OrientationMask supportedInterfaceOrientations() const override
    {
        return m_inputs.fromOffLine ? kit::OrientationMask::LandscapeRight : kit::OrientationMask::All;
    }
    void willAnimateRotationTo(kit::InterfaceOrientation orientation, double duration) override;
    // The back key does what the player's back button does (the page hides the navigation bar).
    bool goBack() override;

    // Detail, episodes and sources
    void setDataVoieoDetail();
    // Plays source `source` of episode `episode` (both 0-based).
    void startPlayVoieo(std::int64_t episode, std::int64_t source);
    // One pass of the resolution chain (ResolutionChain), the page's one way of resolving a
    // source's address: its source chain asks here.
    void dealWithUrlWithIdWithUrlWithDownLoadFinishWithStepWithDataWithBlock(const kit::Value& episodeId,
        const std::string& url, bool downloaded, const std::string& step, const std::string& data,
        ResolvedUrlBlock completion) override;

    // Player view: player events
    void KSBplayVideoViewWithmediaPlayerDidPrepared(KSBplayVideoView& view, kit::MediaPlayer& player) override;
    void KSBplayVideoViewWithmediaPlayerPlaybackComplete(KSBplayVideoView&, kit::MediaPlayer&) override
    {
        playNextEpisode();
    }
    void KSBplayVideoViewWithmediaPlayerError(KSBplayVideoView& view, kit::MediaPlayer& player,
        const std::string& message) override;
    void KSBplayVideoViewWithmediaPlayerSetupPlayerPreference(KSBplayVideoView& view, kit::MediaPlayer&) override
    {
        PlayerEvents::settingUp(view);
    }
    void KSBplayVideoViewWithmediaPlayerBufferingStart(KSBplayVideoView& view, kit::MediaPlayer& player) override
    {
        PlayerEvents::bufferingStarted(view, player);
    }
    void KSBplayVideoViewWithmediaPlayerBufferingUpdate(KSBplayVideoView& view, kit::MediaPlayer& player, int) override
    {
        PlayerEvents::bufferingUpdated(view, player);
    }
    void KSBplayVideoViewWithmediaPlayerBufferingEnd(KSBplayVideoView& view, kit::MediaPlayer& player) override
    {
        PlayerEvents::bufferingEnded(view, player);
    }
    // Player view: controls
    void KSBplayVideoViewWithnextClick(KSBplayVideoView&, kit::Button&) override { playNextEpisode(); }
    void KSBplayVideoViewWithbackClick(KSBplayVideoView& view, kit::View& sender) override;
    void KSBplayVideoViewWithListClick(KSBplayVideoView& view, kit::Button& button) override;
    void KSBplayVideoViewWithCollectClick(KSBplayVideoView&, kit::Button&) override { CollectClick(); }
    void KSBplayVideoViewWithplayClick(KSBplayVideoView&, kit::Button&) override { togglePlayback(); }
    void KSBplayVideoViewWithsliderdownChanged(KSBplayVideoView&, kit::Slider&) override { m_controls->sliderDown(); }
    void KSBplayVideoViewWithsliderClickChanged(KSBplayVideoView& view, kit::Slider& slider) override
    {
        m_controls->sliderMoved(view, slider);
    }
    void KSBplayVideoViewWithsliderUpDownChanged(KSBplayVideoView& view, kit::Slider& slider) override
    {
        m_controls->sliderReleased(view, slider);
    }
    void KSBplayVideoViewWithfullScreenClick(KSBplayVideoView& view, kit::Button& button) override;
    void KSBplayVideoViewWithhandleSingleTap(KSBplayVideoView& view, kit::TapGestureRecognizer&) override
    {
        m_controls->singleTap(view);
    }
    void KSBplayVideoViewWithhandleDoubleTap(KSBplayVideoView&, kit::TapGestureRecognizer&) override
    {
        togglePlayback();
    }
    void KSBplayVideoViewWithpanGestureClick(KSBplayVideoView& view, kit::PanGestureRecognizer& recognizer) override
    {
        m_controls->pan(view, recognizer);
    }

    // Controls
    static std::string timeFormatted(std::int64_t seconds) { return PlayerControls::timeFormatted(seconds); }
    void syncUIStatus();

    // The app resigns and regains the active state.
    void OutApplication() override;
    void backApplication() override;

    // Layout and episode lists
    void subViewS();
    void resultReload(const EpisodeList& episodes);
    // The top ancestor of a category dictionary.
    static kit::Value ParentD(const kit::Value& category) { return PlayEpisodeList::topAncestor(category); }
    void PortraitToLandscape();
    void letViewFullFromOffLine();
    void hySegmentedControlSelectAtIndex(int index, KSBSengmentedControl& control) override;
    void seriesTableViewBtnDelegate(seriesTableViewCell& cell, int index) override;
    void KSBListVideo(KSBListVideoView& list, const kit::IndexPath& indexPath) override;
    int numberOfRowsInSection(kit::TableView&, int) override { return m_episodes.numberOfRows(); }
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& indexPath) override
    {
        return m_episodes.cell(table, indexPath.row);
    }
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override
    {
        return m_episodes.rowHeight();
    }
    std::optional<double> heightForHeaderInSection(kit::TableView&, int) override { return 0.1; }
    std::optional<double> heightForFooterInSection(kit::TableView&, int) override { return 0.1; }
    void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

    // History and favourites
    // Queues the write of the playing episode's record, once playback has been prepared at least
    // once: what the record needs is taken now, the poster fetch and the file change run on a
    // background queue.
    void recordHistoryToFile();
    void checkIsCollected() { m_favourite.ask(*m_inputs.model); }
    void CollectClick() { m_favourite.toggle(*m_inputs.model); }
    void collctionClick(kit::Button&) { CollectClick(); }

    // Download requests
    void cacheClick(kit::Button& sender);
    void KSBMultipleChoiceViewSelectDataArrayWithArrayWitchNumber(KSBMultipleChoiceView&, const EpisodeList& episodes,
        const std::vector<std::string>& rows) override
    {
        LoadSingleVideoFromSelectDataArrayWithArrayWitchNumber(episodes, rows);
    }
    void LoadSingleVideoFromSelectDataArrayWithArrayWitchNumber(const EpisodeList& episodes,
        const std::vector<std::string>& rows);
    void loadShowErrorOrNot(bool error);
    // Decimal texts of the ids of the video's episodes in the download list.
    static std::vector<std::string> readCacheFileFromId(const kit::Value& movieId)
    {
        return PlayDownloadPicker::readCacheFileFromId(movieId);
    }
    static bool ifIsInLoadList(const kit::Value& episodeId) { return PlayDownloadPicker::ifIsInLoadList(episodeId); }

    // Leaving, rating prompt, ads
    void alertViewClickedButtonAtIndex(kit::AlertView&, int index) override
    {
        PlayRatingPrompt::answerAndLeave(index, m_inputs.fromOffLine, navigationController());
    }
    void AdviewInstertView();
    void delayMethod();
    void expiration() { PlayAdSlots::setBackButtonLive(m_playView.get(), true); }
    void adBannerDidDeleteAd(kit::AdBannerView&) override { m_portrait.setBannerShown(false); }
    std::shared_ptr<kit::ViewController> viewControllerForPresentingAds() override { return shared_from_this(); }
    void adInterstitialWillPresent(kit::AdInterstitial&) override
    {
        PlayAdSlots::interstitialPresenting(m_playView.get(), m_portrait);
    }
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
    const std::shared_ptr<KSBListVideoView>& list() const { return m_list.list(); }
    const std::shared_ptr<KSBMultipleChoiceView>& multipleChoiceView() const { return m_downloads.picker(); }
    const std::shared_ptr<kit::AlertView>& ratingAlert() const { return m_rating.alert(); }
    const EpisodeList& urlArray() const { return m_episodes.episodes(); }
    const EpisodeList& sengmentUrlArray() const { return m_episodes.segmentEpisodes(); }
    const std::shared_ptr<KSBVideoDetailModel>& dataResult() const { return m_detail.detail(); }
    std::int64_t playInSourceNum() const { return m_sources->source(); }
    bool ComplexFlag() const { return m_sources->complex(); }
    const std::optional<std::string>& currentURLString() const { return m_sources->sourceUrl(); }
    std::int64_t rowInSengment() const { return m_episodes.rowInSegment(); }
    std::int64_t playInSengment() const { return m_episodes.playingSegment(); }
    std::int64_t selectIndex() const { return m_episodes.shownSegment(); }
    std::int64_t sengmentNum() const { return m_episodes.segmentCount(); }
    const std::string& historyRecord() const { return m_episodes.playingNumber(); }
    bool isVariety() const { return m_episodes.isVariety(); }
    bool playStartTime() const { return m_events.playStartTime(); }
    bool isadviewShow() const { return m_events.isadviewShow(); }
    bool playError() const { return m_events.playError(); }
    std::int64_t currentTimeNumber() const { return m_events.keptPosition(); }
    const std::vector<std::string>& haveCacheArray() const { return m_downloads.queued(); }
    bool hasDeparted() const { return m_departed; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void afterHistoryRead(std::function<void(PlayViewController&)> then);
    void takeDetailReply(bool isSuccess, const kit::Value& reply);
    void playNextEpisode();
    void chooseEpisode(std::int64_t index);
    void rotationBody(kit::InterfaceOrientation orientation);
    PlayFullScreen::BannerForHolder landscapeBanner();
    PlayAdSlots::BannerDelegates bannerDelegates();
    void togglePlayback();
    bool isLandscapeMode() const;
    void departure(bool mayReturnToOpener);

    PlayInputs m_inputs;
    // The episodes, their segments and the playing position.
    PlayEpisodeList m_episodes;
    PlayDetail m_detail;
    // The episode and source tried, and how it reached the player.
    std::shared_ptr<PlaySourceChain> m_sources { std::make_shared<PlaySourceChain>() };
    std::shared_ptr<PlayerControls> m_controls { std::make_shared<PlayerControls>() };
    PlayerEvents m_events { m_inputs, m_episodes, *m_sources, *m_controls };

    std::shared_ptr<KSBplayVideoView> m_playView;
    // The bar, the switch and the list or introduction below the player.
    PlayPortraitLayout m_portrait;
    PlayLandscapeList m_list;
    PlayDownloadPicker m_downloads;
    PlayFullScreen m_fullScreen { { m_portrait, m_episodes, m_downloads, m_list } };
    PlayFavourite m_favourite;
    PlayAdSlots m_ads;
    // Where leaving goes and the rating prompt before it.
    PlayRatingPrompt m_rating;
    // The detail reply waiting for the launch's read of the history.
    kit::NotificationCenter::Observation m_historyRead;
    bool m_departed { false };
};

/*
 * Drives the live page. viewDidLoad builds the player view, the ad slots and the channel table,
 * then asks for the channel's detail. detailArrived stores the schedule and the programme name and
 * hands the stream URL to the view, whose player events and gestures come back through the
 * LivePlayViewWith methods. The one-shot hide timer in m_myTimer is shared by the prepare, tap,
 * double-tap and back paths, and every callback that can outlive a call reaches the page only
 * through a weak pointer. The back handler drops the timer and the observation, releases the
 * player and sets m_leaving before the page pops, so orientation queries from then on answer
 * portrait.
 */
#include "src/live/LivePlayViewController.h"

#include "kit/base/RunLoop.h"
#include "kit/base/Timer.h"
#include "kit/media/MediaPlayer.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/Screen.h"
#include "src/api/KSBNetInterface.h"
#include "src/live/LiveChannelDetail.h"
#include "src/store/KSBsharedManger.h"
#include "src/widgets/AppShell.h"
#include "src/widgets/WeakCall.h"

#include <chrono>

namespace {

// Default wall clock: milliseconds since the system clock's epoch, kept as a double so fractions
// survive.
double systemMilliseconds()
{
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

} // namespace

kit::MediaPlayer* LivePlayViewController::player() const
{
    // Null before the view exists and after setRelease, when myMedia is empty; togglePlayback, the
    // double tap, reload and channelChosen check for it before touching a player.
    return m_playView ? m_playView->myMedia().get() : nullptr;
}

void LivePlayViewController::viewDidLoad()
{
    // Set before anything can prepare, so the first prepare after loading shows the interstitial
    // once.
    m_isadviewShow = true;
    KSBBaseViewController::viewDidLoad();
    // A clock given through setWallClock before loading is kept; only an unset one falls back to
    // the system clock.
    if (!m_wallClock)
        m_wallClock = systemMilliseconds;
    addPlayView();
    // The ad slots take the player view, so it must exist first; the table is added after it and
    // so lies above it, and the request goes out last so its reply finds both.
    m_ads = std::make_shared<LiveAdSlots>(sharedFrom(this), m_playView);
    addListTable();
    requestDatasAndPlay();
    if (auto shell = AppShell::shared())
        shell->setRotationHandler([](kit::InterfaceOrientation, double) {});
}

// Built while the interface is still portrait, so the screen's height is the long side.
void LivePlayViewController::addPlayView()
{
    const kit::Rect screen = kit::Screen::main().bounds();
    // Width and height swap: on a 400 by 900 portrait screen the view is 900 wide and 400 high.
    m_playView = LivePlayView::make({ 0, 0, screen.height(), screen.width() });
    m_playView->setBackgroundColor(kit::Color::blackColor());
    m_playView->setLivePlayViewDelegate(sharedFrom(this));
    auto& topBar = *m_playView->backShareListView();
    // The observation lives in m_topBarObservation and dropping it ends the calls; through
    // weakCall a page already gone is not called.
    m_topBarObservation = topBar.observers().observe("hidden",
        weakCall(sharedFrom(this), &LivePlayViewController::topBarHiddenChanged));
    view()->addSubview(m_playView);
}

// The right third of the screen.
void LivePlayViewController::addListTable()
{
    const kit::Rect screen = kit::Screen::main().bounds();
    const double longSide = screen.height();
    // Example: a long side of 900 gives x 600 and width 300, at the full short-side height; the
    // list is the one set through setListArray before loading.
    m_channels = LiveChannelTable::make({ longSide - longSide / 3, 0, longSide / 3, screen.width() }, m_listArray,
        weakCall(sharedFrom(this), &LivePlayViewController::channelChosen));
    view()->addSubview(m_channels->tableView());
}

void LivePlayViewController::viewWillAppear(bool animated)
{
    KSBBaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    hengping();
    auto& application = kit::Application::shared();
    // Keeps the screen from dimming while the stream plays; the back button turns the idle timer
    // back on.
    application.setIdleTimerDisabled(true);
    application.setStatusBarHidden(false);
}

void LivePlayViewController::requestDatasAndPlay()
{
    // The channel is named by m_modelDic's Id. The reply is handled only while the page still
    // exists, and a failed request shows kCannotPlay.
    KSBNetInterface::startInterface().getTVLivePlayWithUid(KSBsharedManger::startManger().Uid(),
        m_modelDic["Id"].decimalText(), "1",
        [weak = std::weak_ptr(sharedFrom(this))](bool isSuccess, const kit::Value& reply,
            const std::optional<std::string>&) {
            auto self = weak.lock();
            if (!self)
                return;
            if (isSuccess)
                self->detailArrived(reply);
            else
                showError(kCannotPlay);
        });
}

// A reply without a stream to play counts as a failure; a reply without a usable schedule plays
// with an empty one.
void LivePlayViewController::detailArrived(const kit::Value& reply)
{
    auto detail = LiveChannelDetail::from(reply);
    if (!detail) {
        showError(kCannotPlay);
        return;
    }
    // m_nowModelDic keeps the whole reply; the schedule is moved out of detail rather than copied.
    m_nowModelDic = reply;
    m_zhiBoProgram = std::move(detail->schedule);
    m_currentName = detail->nowProgram;
    // A missing or empty programme name shows kDefaultName on the label, while m_currentName keeps
    // whatever the reply held.
    m_playView->name()->setText(m_currentName && !m_currentName->empty() ? *m_currentName : LivePlayView::kDefaultName);
    // An empty stream URL leaves the player as it was.
    m_playView->setDataUrl(detail->streamUrl);
}

void LivePlayViewController::checkAndUpdateTheName()
{
    // m_currentName is never advanced, so each call searches from the name the last reply gave;
    // when there is no result the label stays as it is.
    if (!m_currentName || m_zhiBoProgram.isEmpty())
        return;
    if (auto name = m_zhiBoProgram.nameOnAir(*m_currentName, m_wallClock()))
        m_playView->name()->setText(*name);
}

// Heard on every set of the top bar's hidden state, changed or not.
void LivePlayViewController::topBarHiddenChanged()
{
    auto& application = kit::Application::shared();
    if (m_playView->backShareListView()->isHidden()) {
        m_ads->setBannerHidden(true);
        application.setStatusBarHidden(true);
        return;
    }
    application.setStatusBarHidden(false);
    checkAndUpdateTheName();
    m_ads->setBannerHidden(false);
}

void LivePlayViewController::hidTwoView()
{
    m_playView->backShareListView()->setHidden(true);
    m_playView->btnList()->setHidden(true);
    m_playView->operationView()->setHidden(true);
}

// Each new hide timer takes the place of the kept one; one still pending fires all the same.
void LivePlayViewController::scheduleHideTimer()
{
    // After kHideAfter (4 s) it hides the controls through weakCall, so a page already gone is
    // left alone.
    m_myTimer = kit::Timer::schedule(kHideAfter, false,
        weakCall(sharedFrom(this), &LivePlayViewController::hidTwoView));
}

// The kept timer fires on the loop's next pass instead of at its time: the tap that asked for it
// finishes first. A timer that already fired does nothing more.
void LivePlayViewController::hideControlsSoon()
{
    // No timer, or one that already fired or was invalidated, means no hide is pending, and none
    // is posted.
    if (!m_myTimer || !m_myTimer->isValid())
        return;
    m_myTimer->invalidate();
    kit::RunLoop::main().post([weak = std::weak_ptr(sharedFrom(this))] {
        if (auto self = weak.lock())
            self->hidTwoView();
    });
}

bool LivePlayViewController::answers(Operation) const
{
    // Every optional message is answered, so the view sends them all.
    return true;
}

void LivePlayViewController::LivePlayViewWithmediaPlayerDidPrepared(LivePlayView&, kit::MediaPlayer& player)
{
    // Each prepare, including those after a reload or a channel change, restarts the 4 s hide
    // countdown and places the banner; the interstitial shows only on the first.
    scheduleHideTimer();
    if (m_isadviewShow) {
        m_ads->AdviewInstertView();
        m_isadviewShow = false;
    }
    m_ads->placeBanner();
    // Preparing alone does not play: the page starts the player once the stream is open.
    player.start();
}

void LivePlayViewController::LivePlayViewWithmediaPlayerPlaybackComplete(LivePlayView&, kit::MediaPlayer&)
{
}

void LivePlayViewController::LivePlayViewWithmediaPlayerError(LivePlayView&, kit::MediaPlayer&, const std::string&)
{
    // The player's message is ignored; the user only ever sees kCannotPlay.
    showError(kCannotPlay);
}

void LivePlayViewController::LivePlayViewWithhandleSingleTap(LivePlayView&, kit::TapGestureRecognizer&)
{
    // A tap anywhere on the picture first closes the channel table.
    m_channels->hide();
    const auto& bottomBar = m_playView->operationView();
    // The bottom bar toggles: it shows again with a fresh 4 s timer, or hides at once with any
    // pending timer cut short so that its hide runs on the loop's next pass.
    if (bottomBar->isHidden()) {
        bottomBar->setHidden(false);
        scheduleHideTimer();
    } else {
        hideControlsSoon();
        bottomBar->setHidden(true);
    }
    // The top bar and the list button toggle on the top bar's own state, apart from the bottom
    // bar; with the top bar shown and the bottom bar hidden, the tap shows the bottom bar and
    // hides the top bar.
    const bool topBarHidden = m_playView->backShareListView()->isHidden();
    m_playView->backShareListView()->setHidden(!topBarHidden);
    m_playView->btnList()->setHidden(!topBarHidden);
}

void LivePlayViewController::LivePlayViewWithhandleDoubleTap(LivePlayView&, kit::TapGestureRecognizer&)
{
    // Both bars show but the list button does not; the timer is set only when playback is about to
    // start, so after a pause the controls stay up.
    m_playView->backShareListView()->setHidden(false);
    m_playView->operationView()->setHidden(false);
    if (auto* media = player(); media && !media->isPlaying())
        scheduleHideTimer();
    togglePlayback();
}

void LivePlayViewController::LivePlayViewWithplayClick(LivePlayView&, kit::Button&)
{
    togglePlayback();
}

void LivePlayViewController::togglePlayback()
{
    auto* media = player();
    // After setRelease there is no player and the toggle does nothing.
    if (!media)
        return;
    if (media->isPlaying()) {
        media->pause();
        // Each pause shows an interstitial.
        m_ads->AdviewInstertView();
    } else {
        media->start();
    }
}

void LivePlayViewController::LivePlayViewWithListClick(LivePlayView&, kit::Button&)
{
    hidTwoView();
    m_channels->show();
}

void LivePlayViewController::LivePlayViewWithReloadClick(LivePlayView&, kit::Button&)
{
    // The current stream is reset, then the same channel's detail is asked for again, and its
    // reply prepares afresh.
    if (auto* media = player())
        media->reset();
    requestDatasAndPlay();
}

void LivePlayViewController::LivePlayViewWithSoundClick(LivePlayView&, kit::Button& button)
{
    // The sound collaborator decides mute or sound and is handed the pressed button.
    m_sound->switchSound(button);
}

// Only a pan that starts straight up or down counts: on the left half of the picture it sets the
// brightness, on the right half the volume. A horizontal pan does nothing.
void LivePlayViewController::LivePlayViewWithpanGestureClick(LivePlayView&, kit::PanGestureRecognizer& recognizer)
{
    switch (recognizer.state()) {
    case kit::GestureRecognizer::State::Began:
        // The panel shows only for a vertical pan on the left half; a vertical pan on the right
        // half shows none.
        if (const auto& pan = SoundAndBrightness::panBegan(*m_playView, recognizer); pan.vertical && !pan.rightSide)
            m_sound->showPanel(*m_playView);
        break;
    case kit::GestureRecognizer::State::Changed:
        // Changed reads the pan recorded at Began, so a pan that began horizontally stays ignored
        // even if it turns; the vertical speed drives the change.
        if (SoundAndBrightness::pan().vertical)
            m_sound->panChanged(recognizer.velocityInView(m_playView.get()).y, m_playView->btnSound().get());
        break;
    case kit::GestureRecognizer::State::Ended:
        // Ended always reaches panEnded; other states, such as a cancelled pan, do nothing here.
        m_sound->panEnded();
        break;
    default:
        break;
    }
}

void LivePlayViewController::LivePlayViewWithmediaPlayerBufferingStart(LivePlayView&, kit::MediaPlayer& player)
{
    // The player pauses while the buffer refills, and BufferingEnd starts it again.
    player.pause();
    m_playView->showLoadingProVideoView();
}

void LivePlayViewController::LivePlayViewWithmediaPlayerBufferingUpdate(LivePlayView&, kit::MediaPlayer& player, int)
{
    // The percent passed in is not used; the player's bufferProgress is read instead, so 45
    // becomes 0.45 for the ring.
    m_playView->setprogressf(player.bufferProgress() / 100.0);
}

void LivePlayViewController::LivePlayViewWithmediaPlayerBufferingEnd(LivePlayView&, kit::MediaPlayer& player)
{
    player.start();
    // Both the loading indicator and the buffering ring go.
    m_playView->stopLoadingVideo();
    m_playView->stopLoadingProVideoView();
}

kit::OrientationMask LivePlayViewController::supportedInterfaceOrientations() const
{
    // Portrait only once backClick has set m_leaving.
    return m_leaving ? kit::OrientationMask::Portrait : kit::OrientationMask::LandscapeRight;
}

void LivePlayViewController::LivePlayViewWithbackClick(LivePlayView&, kit::Button&)
{
    if (m_myTimer) {
        // The timer is invalidated and dropped first, so no hide fires once the page starts
        // leaving.
        m_myTimer->invalidate();
        m_myTimer.reset();
    }
    auto& application = kit::Application::shared();
    application.setIdleTimerDisabled(false);
    // The observation goes before setRelease, so later changes to the top bar no longer drive the
    // banner or the status bar.
    m_topBarObservation.reset();
    m_playView->setRelease();
    application.setStatusBarHidden(false);
    auto navigation = navigationController();
    if (navigation)
        navigation->setNavigationBarHidden(false);
    // Set before shuping and the pop, so orientation queries from then on answer portrait.
    m_leaving = true;
    shuping();
    if (navigation)
        navigation->popViewController(true);
}

// Any player playing stops before the chosen channel's detail is asked for; the label keeps the old
// programme's name until the new reply arrives.
void LivePlayViewController::channelChosen(const kit::Value& channel)
{
    if (auto* media = player(); media && media->isPlaying())
        media->reset();
    m_modelDic = channel;
    requestDatasAndPlay();
}

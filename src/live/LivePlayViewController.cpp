#include "src/live/LivePlayViewController.h"

#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"
#include "kit/base/Text.h"
#include "kit/base/Timer.h"
#include "kit/media/MediaPlayer.h"
#include "kit/services/AdInterstitial.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/Screen.h"
#include "src/api/KSBNetInterface.h"
#include "src/live/LiveChannelDetail.h"
#include "src/live/LiveListSecondTableViewCell.h"
#include "src/playback/progressView.h"
#include "src/store/KSBsharedManger.h"
#include "src/widgets/AppShell.h"
#include "src/widgets/WeakCall.h"

#include <chrono>

namespace {

double systemMilliseconds()
{
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

constexpr int kBannerType = 1;
constexpr int kBannerPosition = 128;

} // namespace

void LivePlayViewController::after(double seconds, void (LivePlayViewController::*action)())
{
    kit::RunLoop::main().postAfter(seconds, [weak = std::weak_ptr(sharedFrom(this)), action] {
        if (auto self = weak.lock())
            (self.get()->*action)();
    });
}

kit::MediaPlayer* LivePlayViewController::player() const
{
    return m_playView ? m_playView->myMedia().get() : nullptr;
}

void LivePlayViewController::viewDidLoad()
{
    m_isadviewShow = true;
    KSBBaseViewController::viewDidLoad();
    if (!m_wallClock)
        m_wallClock = systemMilliseconds;
    addPlayView();
    addListTable();
    requestDatasAndPlay();
    if (auto shell = AppShell::shared())
        shell->setRotationHandler([](kit::InterfaceOrientation, double) {});
}

// Built while the interface is still portrait, so the screen's height is the long side.
void LivePlayViewController::addPlayView()
{
    const kit::Rect screen = kit::Screen::main().bounds();
    m_playView = LivePlayView::make({ 0, 0, screen.height(), screen.width() });
    m_playView->setBackgroundColor(kit::Color::blackColor());
    m_playView->setLivePlayViewDelegate(sharedFrom(this));
    auto& topBar = *m_playView->backShareListView();
    m_topBarObservation = topBar.observers().observe("hidden",
        weakCall(sharedFrom(this), &LivePlayViewController::topBarHiddenChanged));
    view()->addSubview(m_playView);
}

void LivePlayViewController::addListTable()
{
    const kit::Rect screen = kit::Screen::main().bounds();
    const double longSide = screen.height();
    m_tableView = kit::TableView::make({ longSide - longSide / 3, 0, longSide / 3, screen.width() },
        kit::TableView::Style::Grouped);
    m_tableView->setBackgroundColor(kit::Color::blackColor());
    m_tableView->setAlpha(0.8);
    m_tableView->setHidden(true);
    auto self = sharedFrom(this);
    m_tableView->setDataSource(self);
    m_tableView->setDelegate(self);
    view()->addSubview(m_tableView);
}

void LivePlayViewController::viewWillAppear(bool animated)
{
    KSBBaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    hengping();
    auto& application = kit::Application::shared();
    application.setIdleTimerDisabled(true);
    application.setStatusBarHidden(false);
}

void LivePlayViewController::requestDatasAndPlay()
{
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
    m_nowModelDic = reply;
    m_zhiBoProgram = std::move(detail->schedule);
    m_currentName = detail->nowProgram;
    m_playView->name()->setText(m_currentName && !m_currentName->empty() ? *m_currentName : LivePlayView::kDefaultName);
    m_playView->setDataUrl(detail->streamUrl);
}

void LivePlayViewController::checkAndUpdateTheName()
{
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
        if (m_adView)
            m_adView->setHidden(true);
        application.setStatusBarHidden(true);
        return;
    }
    application.setStatusBarHidden(false);
    checkAndUpdateTheName();
    if (m_adView)
        m_adView->setHidden(false);
}

void LivePlayViewController::hidTwoView()
{
    m_playView->backShareListView()->setHidden(true);
    m_playView->btnList()->setHidden(true);
    m_playView->operationView()->setHidden(true);
}

void LivePlayViewController::HidTable()
{
    m_tableView->setHidden(true);
}

// Each new hide timer takes the place of the kept one; one still pending fires all the same.
void LivePlayViewController::scheduleHideTimer()
{
    m_myTimer = kit::Timer::schedule(kHideAfter, false,
        weakCall(sharedFrom(this), &LivePlayViewController::hidTwoView));
}

// The kept timer fires on the loop's next pass instead of at its time: the tap that asked for it
// finishes first. A timer that already fired does nothing more.
void LivePlayViewController::hideControlsSoon()
{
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
    return true;
}

void LivePlayViewController::LivePlayViewWithmediaPlayerDidPrepared(LivePlayView&, kit::MediaPlayer& player)
{
    scheduleHideTimer();
    if (m_isadviewShow) {
        AdviewInstertView();
        m_isadviewShow = false;
    }
    if (!m_adView)
        makeBanner();
    showBanner();
    player.start();
}

void LivePlayViewController::LivePlayViewWithmediaPlayerPlaybackComplete(LivePlayView&, kit::MediaPlayer&)
{
}

void LivePlayViewController::LivePlayViewWithmediaPlayerError(LivePlayView&, kit::MediaPlayer&, const std::string&)
{
    showError(kCannotPlay);
}

void LivePlayViewController::LivePlayViewWithhandleSingleTap(LivePlayView&, kit::TapGestureRecognizer&)
{
    m_tableView->setHidden(true);
    const auto& bottomBar = m_playView->operationView();
    if (bottomBar->isHidden()) {
        bottomBar->setHidden(false);
        scheduleHideTimer();
    } else {
        hideControlsSoon();
        bottomBar->setHidden(true);
    }
    const bool topBarHidden = m_playView->backShareListView()->isHidden();
    m_playView->backShareListView()->setHidden(!topBarHidden);
    m_playView->btnList()->setHidden(!topBarHidden);
}

void LivePlayViewController::LivePlayViewWithhandleDoubleTap(LivePlayView&, kit::TapGestureRecognizer&)
{
    m_playView->backShareListView()->setHidden(false);
    m_playView->operationView()->setHidden(false);
    auto* media = player();
    if (!media)
        return;
    if (media->isPlaying()) {
        media->pause();
        AdviewInstertView();
    } else {
        scheduleHideTimer();
        media->start();
    }
}

void LivePlayViewController::LivePlayViewWithplayClick(LivePlayView&, kit::Button&)
{
    auto* media = player();
    if (!media)
        return;
    if (media->isPlaying()) {
        media->pause();
        AdviewInstertView();
    } else {
        media->start();
    }
}

void LivePlayViewController::LivePlayViewWithListClick(LivePlayView&, kit::Button&)
{
    hidTwoView();
    kit::View::animate(kTableShowDuration, [table = m_tableView] { table->setHidden(false); });
}

void LivePlayViewController::LivePlayViewWithReloadClick(LivePlayView&, kit::Button&)
{
    if (auto* media = player())
        media->reset();
    requestDatasAndPlay();
}

void LivePlayViewController::setSoundPicture(bool muted)
{
    m_playView->btnSound()->setImage(
        kit::Image::named(muted ? LivePlayView::kMutePicture : LivePlayView::kSoundPicture));
}

void LivePlayViewController::LivePlayViewWithSoundClick(LivePlayView&, kit::Button&)
{
    auto& application = kit::Application::shared();
    const double volume = application.volume();
    if (volume > 0) {
        application.setVolume(0);
        m_systemVolumeBefore = volume;
        setSoundPicture(true);
    } else if (m_systemVolumeBefore > 0) {
        application.setVolume(m_systemVolumeBefore);
        setSoundPicture(false);
    }
}

void LivePlayViewController::LivePlayViewWithpanGestureClick(LivePlayView&, kit::PanGestureRecognizer& recognizer)
{
    switch (recognizer.state()) {
    case kit::GestureRecognizer::State::Began:
        panBegan(recognizer);
        break;
    case kit::GestureRecognizer::State::Changed:
        if (m_panVertical)
            panChanged(recognizer);
        break;
    case kit::GestureRecognizer::State::Ended:
        panEnded();
        break;
    default:
        break;
    }
}

// Only a pan that starts straight up or down counts; the left half of the picture sets the
// brightness, the right half the volume.
void LivePlayViewController::panBegan(kit::PanGestureRecognizer& recognizer)
{
    const kit::Point translation = recognizer.translationInView(m_playView.get());
    m_panVertical = translation.x == 0 && translation.y != 0;
    m_panRightHalf = recognizer.locationInView(m_playView.get()).x >= m_playView->VideoView()->center().x;
    if (m_panVertical && !m_panRightHalf && !m_pro)
        m_pro = progressView::make(*m_playView);
}

void LivePlayViewController::panChanged(kit::PanGestureRecognizer& recognizer)
{
    const double velocityY = recognizer.velocityInView(m_playView.get()).y;
    if (m_panRightHalf)
        changeVolume(velocityY);
    else
        changeBrightness(velocityY);
}

void LivePlayViewController::changeVolume(double velocityY)
{
    auto& application = kit::Application::shared();
    if (velocityY > 0) {
        application.setVolume(application.volume() - kStep);
        if (application.volume() == 0) {
            m_systemVolumeBefore = 0;
            setSoundPicture(true);
        }
        return;
    }
    application.setVolume(application.volume() + kStep);
    if (application.volume() > 0) {
        m_systemVolumeBefore = application.volume();
        setSoundPicture(false);
    }
}

// The panel shows the brightness before the step, as a whole percentage.
void LivePlayViewController::changeBrightness(double velocityY)
{
    auto& screen = kit::Screen::main();
    const double brightness = screen.brightness();
    screen.setBrightness(velocityY > 0 ? brightness - kStep : brightness + kStep);
    if (!m_pro)
        return;
    m_pro->imageView()->setImage(kit::Image::named(kBrightnessPicture));
    m_pro->label()->setText(kit::Text::format("%.f％", (brightness - kStep) * 100 + 1));
}

void LivePlayViewController::panEnded()
{
    if (m_panVertical && !m_panRightHalf && m_pro) {
        auto panel = m_pro;
        kit::View::animate(
            kPanelFadeDuration, [panel] { panel->setAlpha(0); },
            [weak = std::weak_ptr(sharedFrom(this)), panel](bool) {
                panel->removeFromSuperview();
                auto self = weak.lock();
                if (self && self->m_pro == panel)
                    self->m_pro.reset();
            });
    }
    m_panVertical = false;
}

void LivePlayViewController::LivePlayViewWithmediaPlayerBufferingStart(LivePlayView&, kit::MediaPlayer& player)
{
    player.pause();
    m_playView->showLoadingProVideoView();
}

void LivePlayViewController::LivePlayViewWithmediaPlayerBufferingUpdate(LivePlayView&, kit::MediaPlayer& player, int)
{
    m_playView->setprogressf(player.bufferProgress() / 100.0);
}

void LivePlayViewController::LivePlayViewWithmediaPlayerBufferingEnd(LivePlayView&, kit::MediaPlayer& player)
{
    player.start();
    m_playView->stopLoadingVideo();
    m_playView->stopLoadingProVideoView();
}

kit::OrientationMask LivePlayViewController::supportedInterfaceOrientations() const
{
    return m_leaving ? kit::OrientationMask::Portrait : kit::OrientationMask::LandscapeRight;
}

void LivePlayViewController::LivePlayViewWithbackClick(LivePlayView&, kit::Button&)
{
    if (m_myTimer) {
        m_myTimer->invalidate();
        m_myTimer.reset();
    }
    auto& application = kit::Application::shared();
    application.setIdleTimerDisabled(false);
    m_topBarObservation.reset();
    m_playView->setRelease();
    application.setStatusBarHidden(false);
    auto navigation = navigationController();
    if (navigation)
        navigation->setNavigationBarHidden(false);
    m_leaving = true;
    shuping();
    if (navigation)
        navigation->popViewController(true);
}

void LivePlayViewController::AdviewInstertView()
{
    backTakesTouches(false);
    kit::AdInterstitial::shared(kit::Settings::shared().adKey())->setDelegate(sharedFrom(this));
    after(kInterstitialDelay, &LivePlayViewController::delayMethod);
}

void LivePlayViewController::delayMethod()
{
    kit::AdInterstitial::shared(kit::Settings::shared().adKey())->show(true);
    after(kBackReturnsAfter, &LivePlayViewController::expiration);
}

void LivePlayViewController::expiration()
{
    backTakesTouches(true);
}

void LivePlayViewController::backTakesTouches(bool takes)
{
    m_playView->btnBack()->setUserInteractionEnabled(takes);
}

bool LivePlayViewController::adInterstitialDidExpire(kit::AdInterstitial&)
{
    backTakesTouches(true);
    return false;
}

void LivePlayViewController::adInterstitialDidDismiss(kit::AdInterstitial&)
{
    backTakesTouches(true);
}

std::shared_ptr<kit::ViewController> LivePlayViewController::viewControllerForPresentingAds()
{
    return shared_from_this();
}

// Made once, at the first prepared stream; it sits in the container, offset by the container's
// own origin.
void LivePlayViewController::makeBanner()
{
    const std::string key = kit::Settings::shared().adKey();
    std::weak_ptr<kit::AdBannerDelegate> delegate = sharedFrom(this);
    m_adView = kit::AdBannerView::make(key, kBannerType, delegate, kBannerPosition);
    m_adView->setBrowserDelegate(std::weak_ptr<kit::AdBrowserDelegate>(sharedFrom(this)));
    m_adView->setFrame(m_playView->adViewBanner()->frame());
}

void LivePlayViewController::showBanner()
{
    const auto& container = m_playView->adViewBanner();
    const auto subviews = container->subviews();
    for (const auto& subview : subviews)
        subview->removeFromSuperview();
    container->addSubview(m_adView);
}

int LivePlayViewController::numberOfRowsInSection(kit::TableView&, int)
{
    return static_cast<int>(m_listArray->size());
}

// The names and programmes as the channel list gave them.
std::shared_ptr<kit::TableViewCell> LivePlayViewController::cellForRow(kit::TableView& table,
    const kit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LiveListSecondTableViewCell>(
        table.dequeueReusableCell(LiveListSecondTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = LiveListSecondTableViewCell::make(table.bounds().width());
    const kit::Value& channel = (*m_listArray)[static_cast<std::size_t>(indexPath.row)];
    cell->numberLabel()->setText(kit::Text::format("%d", indexPath.row + 1));
    cell->channelName()->setText(channel["Name"].decimalText());
    cell->progName()->setText(channel["NowProgram"].decimalText());
    return cell;
}

std::optional<double> LivePlayViewController::heightForRow(kit::TableView&, const kit::IndexPath&)
{
    return LiveListSecondTableViewCell::kRowHeight;
}

std::optional<double> LivePlayViewController::heightForHeaderInSection(kit::TableView&, int)
{
    return 1.0;
}

// The label keeps the old programme's name until the new channel's reply arrives.
void LivePlayViewController::didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath)
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= m_listArray->size())
        return;
    if (auto* media = player(); media && media->isPlaying())
        media->reset();
    if (auto cell = std::dynamic_pointer_cast<LiveListSecondTableViewCell>(table.cellForRow(indexPath))) {
        kit::View::animate(
            kRowFlashDuration, [flash = cell->view()] { flash->setBackgroundColor(kit::Color::grayColor()); },
            [flash = cell->view()](bool) { flash->setBackgroundColor(kit::Color::blackColor()); });
    }
    after(kTableHidesAfter, &LivePlayViewController::HidTable);
    m_modelDic = (*m_listArray)[row];
    requestDatasAndPlay();
}

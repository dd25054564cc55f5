/*
 * Lays out the full-screen live player's controls over a video view owned by a PlayerCarrier, and
 * forwards button, gesture and media-player events to a delegate. make finishes what the
 * constructor cannot: it wires button actions and gestures through weakCall and hands the view to
 * the carrier, and all of these need a shared pointer. Most events go through send, which first
 * asks the delegate whether it answers that operation; prepare, completion and error reach the
 * delegate unasked. Play taps and double taps first pass the play button to the carrier's
 * showPlayState.
 */
#include "src/live/LivePlayView.h"

#include "kit/media/MediaPlayer.h"
#include "kit/ui/LoadingHud.h"
#include "src/playback/sonViewMovie.h"
#include "src/widgets/WeakCall.h"

namespace {

constexpr double kBarHeight = 60;
constexpr double kBottomBarHeight = 40;
// Both bars share this 70% black.
constexpr double kBarAlpha = 0.7;
// The reload button starts 170 points in from the top bar's right edge, clear of the sound button.
constexpr double kReloadRightInset = 170;

} // namespace

std::shared_ptr<LivePlayView> LivePlayView::make(const kit::Rect& frame)
{
    // The constructor builds and adds all subviews; the steps below need the view to be owned by a
    // shared pointer already.
    auto view = std::make_shared<LivePlayView>(frame);
    view->wireButtons();
    view->addGess();
    view->m_carrier.takePlayer(view);
    return view;
}

LivePlayView::LivePlayView(const kit::Rect& frame)
    : kit::View(frame)
    , m_carrier(kit::VideoView::make(frame), kit::MediaPlayer::kFillStretch)
{
    const double width = frame.width();
    const double height = frame.height();
    buildTopBar(width);
    buildBottomBar(width, height);

    // The banner container is a third of the width, centred, and overlaps the top bar's lower 10
    // points: with width 960 it spans x 320 to 640, starting at y 50.
    m_adViewBanner = kit::View::make({ width / 3, m_backShareListView->frame().maxY() - 10, width / 3, 45 });
    m_adViewBanner->setBackgroundColor(kit::Color::clearColor());
    m_adViewBanner->setAlpha(0.3);

    // The list button hugs the right edge and is vertically centred: at height 540 it spans y 240
    // to 300.
    m_btnList = PlayerCarrier::imageButton({ width - 60, height / 2 - 30, 60, 60 }, "全屏播放-选集列表");

    // Subviews are added in this order so the video lies beneath the bars, the banner and the list
    // button.
    addSubview(m_carrier.videoView());
    addSubview(m_backShareListView);
    addSubview(m_operationView);
    addSubview(m_adViewBanner);
    addSubview(m_btnList);
}

void LivePlayView::buildTopBar(double width)
{
    m_backShareListView = kit::View::make({ 0, 0, width, kBarHeight });
    m_backShareListView->setBackgroundColor(kit::Color::blackColor().withAlpha(kBarAlpha));

    m_btnBack = PlayerCarrier::imageButton({ 10, 5, 50, 50 }, "全屏播放-返回按钮");
    m_backShareListView->addSubview(m_btnBack);

    // The name starts 5 points right of the back button, at x 65.
    m_name = kit::Label::make({ m_btnBack->frame().maxX() + 5, 10, width / 2 - 45, 40 });
    m_name->setFont(kit::Font::named("Helvetica-Bold", 16));
    m_name->setTextColor(kit::Color::whiteColor());
    m_name->setTextAlignment(kit::TextAlignment::Justified);
    m_name->setText(kDefaultName);
    m_name->setUserInteractionEnabled(true);
    m_backShareListView->addSubview(m_name);

    // With width 960, the reload button spans x 790 to 890.
    m_btnReload = kit::Button::make(kit::Button::Type::Custom, { width - kReloadRightInset, 10, 100, 40 });
    m_btnReload->setTitle("重新加载");
    m_btnReload->setTitleColor(kit::Color::whiteColor());
    m_btnReload->setTitleColor(kit::Color::rgb(41, 178, 236, 1), kit::ControlState::Highlighted);
    m_backShareListView->addSubview(m_btnReload);
}

void LivePlayView::buildBottomBar(double width, double height)
{
    // The bottom bar rests on the view's lower edge: at height 540 it spans y 500 to 540.
    m_operationView = kit::View::make({ 0, height - kBottomBarHeight, width, kBottomBarHeight });
    m_operationView->setBackgroundColor(kit::Color::blackColor().withAlpha(kBarAlpha));
    m_btnPlay = PlayerCarrier::imageButton({ 0, 0, 40, 40 }, PlayerCarrier::kPlayPicture);
    m_operationView->addSubview(m_btnPlay);
    m_btnSound = PlayerCarrier::imageButton({ width - 60, 5, 30, 30 }, kSoundPicture);
    m_operationView->addSubview(m_btnSound);
}

void LivePlayView::wireButtons()
{
    auto self = sharedFrom(this);
    m_btnBack->addAction(kit::ControlEvent::TouchUpInside, weakCall(self, &LivePlayView::backClick));
    m_btnList->addAction(kit::ControlEvent::TouchUpInside, weakCall(self, &LivePlayView::listClick));
    m_btnReload->addAction(kit::ControlEvent::TouchUpInside, weakCall(self, &LivePlayView::reloadClick));
    m_btnPlay->addAction(kit::ControlEvent::TouchUpInside, weakCall(self, &LivePlayView::playClick));
    m_btnSound->addAction(kit::ControlEvent::TouchUpInside, weakCall(self, &LivePlayView::soundClick));
}

void LivePlayView::addGess()
{
    auto self = sharedFrom(this);
    m_carrier.addGestures({ weakCall(self, &LivePlayView::handleSingleTap),
        weakCall(self, &LivePlayView::handleDoubleTap), weakCall(self, &LivePlayView::panGestureClick) });
}

void LivePlayView::setDataUrl(std::string_view url)
{
    m_carrier.play(url);
}

void LivePlayView::setRelease()
{
    m_carrier.release();
}

void LivePlayView::showLoadingProVideoView()
{
    // The progress overlay is shown over the video view; progress updates and removal go through
    // sonViewMovie's static calls, not through this view.
    sonViewMovie::showActivityWithProgressFolat(*m_carrier.videoView());
}

void LivePlayView::setprogressf(double progress)
{
    sonViewMovie::setProgressFloat(progress);
}

void LivePlayView::stopLoadingProVideoView()
{
    sonViewMovie::removeView();
}

void LivePlayView::stopLoadingVideo()
{
    // Hides the loading HUD on the video view, separate from the progress overlay.
    kit::LoadingHud::hide(*m_carrier.videoView());
}

void LivePlayView::send(LivePlayViewDelegate::Operation operation,
    const std::function<void(LivePlayViewDelegate&)>& message)
{
    // With no delegate, or one that does not answer the operation, the event is dropped silently.
    auto delegate = livePlayViewDelegate();
    if (delegate && delegate->answers(operation))
        message(*delegate);
}

void LivePlayView::backClick()
{
    // The lambda captures by reference; send calls it before returning, so this view and the
    // button stay valid.
    send(LivePlayViewDelegate::Operation::BackClick,
        [&](auto& delegate) { delegate.LivePlayViewWithbackClick(*this, *m_btnBack); });
}

void LivePlayView::listClick()
{
    send(LivePlayViewDelegate::Operation::ListClick,
        [&](auto& delegate) { delegate.LivePlayViewWithListClick(*this, *m_btnList); });
}

void LivePlayView::reloadClick()
{
    send(LivePlayViewDelegate::Operation::ReloadClick,
        [&](auto& delegate) { delegate.LivePlayViewWithReloadClick(*this, *m_btnReload); });
}

void LivePlayView::playClick()
{
    // The carrier sees the button before the delegate hears of the tap.
    m_carrier.showPlayState(*m_btnPlay);
    send(LivePlayViewDelegate::Operation::PlayClick,
        [&](auto& delegate) { delegate.LivePlayViewWithplayClick(*this, *m_btnPlay); });
}

void LivePlayView::soundClick()
{
    send(LivePlayViewDelegate::Operation::SoundClick,
        [&](auto& delegate) { delegate.LivePlayViewWithSoundClick(*this, *m_btnSound); });
}

void LivePlayView::handleSingleTap(kit::TapGestureRecognizer& recognizer)
{
    send(LivePlayViewDelegate::Operation::HandleSingleTap,
        [&](auto& delegate) { delegate.LivePlayViewWithhandleSingleTap(*this, recognizer); });
}

void LivePlayView::handleDoubleTap(kit::TapGestureRecognizer& recognizer)
{
    m_carrier.showPlayState(*m_btnPlay);
    send(LivePlayViewDelegate::Operation::HandleDoubleTap,
        [&](auto& delegate) { delegate.LivePlayViewWithhandleDoubleTap(*this, recognizer); });
}

void LivePlayView::panGestureClick(kit::PanGestureRecognizer& recognizer)
{
    send(LivePlayViewDelegate::Operation::PanGestureClick,
        [&](auto& delegate) { delegate.LivePlayViewWithpanGestureClick(*this, recognizer); });
}

void LivePlayView::mediaPlayerDidPrepare(kit::MediaPlayer& player)
{
    // A prepared stream always switches the button to the pause picture, whatever the delegate
    // does.
    m_btnPlay->setImage(kit::Image::named(PlayerCarrier::kPausePicture));
    if (auto delegate = livePlayViewDelegate())
        delegate->LivePlayViewWithmediaPlayerDidPrepared(*this, player);
}

void LivePlayView::mediaPlayerPlaybackComplete(kit::MediaPlayer& player)
{
    if (auto delegate = livePlayViewDelegate())
        delegate->LivePlayViewWithmediaPlayerPlaybackComplete(*this, player);
}

void LivePlayView::mediaPlayerError(kit::MediaPlayer& player, const std::string& message)
{
    if (auto delegate = livePlayViewDelegate())
        delegate->LivePlayViewWithmediaPlayerError(*this, player, message);
}

void LivePlayView::mediaPlayerBufferingStart(kit::MediaPlayer& player)
{
    // Buffering start, progress and end each go through send, so the delegate can answer some of
    // them and not others.
    send(LivePlayViewDelegate::Operation::BufferingStart,
        [&](auto& delegate) { delegate.LivePlayViewWithmediaPlayerBufferingStart(*this, player); });
}

void LivePlayView::mediaPlayerBufferingUpdate(kit::MediaPlayer& player, int percent)
{
    send(LivePlayViewDelegate::Operation::BufferingUpdate,
        [&](auto& delegate) { delegate.LivePlayViewWithmediaPlayerBufferingUpdate(*this, player, percent); });
}

void LivePlayView::mediaPlayerBufferingEnd(kit::MediaPlayer& player)
{
    send(LivePlayViewDelegate::Operation::BufferingEnd,
        [&](auto& delegate) { delegate.LivePlayViewWithmediaPlayerBufferingEnd(*this, player); });
}

/*
 * Builds and runs the play page's player view. The constructor lays out the top bar, the right
 * column, the bottom bar and the prompt over the carrier's video view. make then wires the
 * buttons, the slider and the picture's gestures, and gives the shared player to the carrier;
 * these steps take a shared pointer to the view, which exists only after make_shared.
 * layoutSubviews recomputes every frame from the bounds, and placeBottomBar shifts the slider row
 * when a next button exists. Every control and player event is passed to the delegate through
 * tell.
 */
#include "src/playback/KSBplayVideoView.h"

#include "kit/media/MediaPlayer.h"
#include "kit/ui/Application.h"
#include "kit/ui/LoadingHud.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "src/playback/sonViewMovie.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/WeakCall.h"

namespace {

// The constructor's builders and layoutSubviews share these sizes, so the bars come out the same
// before and after the first layout pass.
constexpr double kTopBarHeight = 60;
constexpr double kBottomBarHeight = 40;
constexpr double kColumnWidth = 60;
constexpr double kBarAlpha = 0.7;

// Each time label starts hidden because the view starts in portrait, where both times are among
// the landscape-only views.
std::shared_ptr<kit::Label> makeTimeLabel(const kit::Rect& frame, kit::TextAlignment alignment)
{
    auto label = kit::Label::make(frame);
    label->setFont(kit::Font::boldSystem(9));
    label->setTextColor(kit::Color::whiteColor());
    label->setTextAlignment(alignment);
    label->setText("00:00:00");
    label->setHidden(true);
    return label;
}

} // namespace

// Wiring and gestures come before takePlayer, so the buttons already have actions and the picture
// already has its gestures when the carrier starts passing the player's events.
std::shared_ptr<KSBplayVideoView> KSBplayVideoView::make(const kit::Rect& frame)
{
    auto view = std::make_shared<KSBplayVideoView>(frame);
    view->wireControls();
    view->addGess();
    view->m_carrier.takePlayer(view);
    return view;
}

// The carrier gets its own new video view. Everything else here is built from `frame` and placed
// again by layoutSubviews.
KSBplayVideoView::KSBplayVideoView(const kit::Rect& frame)
    : kit::View(frame)
    , m_carrier(kit::VideoView::make(frame), kit::MediaPlayer::kFillAspectFit)
{
    buildTopBar(frame);
    buildRightColumn(frame);
    buildBottomBar(frame);

    // The top is height / 2 + 40; for a height of 375 the prompt starts at 227.5, below the
    // centre. layoutSubviews repeats the same formula.
    m_prompt = kit::Label::make({ 0, frame.height() / 2 + 40, frame.width(), 20 });
    m_prompt->setFont(kit::Font::system(14));
    m_prompt->setTextColor(kit::Color::whiteColor());
    m_prompt->setBackgroundColor(kit::Color::blackColor());
    m_prompt->setTextAlignment(kit::TextAlignment::Center);
    m_prompt->setText("稍等,影片正在玩命加载！");
    // The prompt is a subview of the video view rather than of this view, so it goes wherever the
    // picture is placed.
    m_carrier.videoView()->addSubview(m_prompt);

    addSubview(m_carrier.videoView());
    addSubview(m_rightView);
    addSubview(m_operationView);
    addSubview(m_backandshare);
    addSubview(m_adViewBanner);
}

void KSBplayVideoView::buildTopBar(const kit::Rect& frame)
{
    double width = frame.width();
    m_backandshare = kit::View::make({ 0, 0, width, kTopBarHeight });
    m_backandshare->setBackgroundColor(kit::Color::blackColor().withAlpha(kBarAlpha));

    // The back button spans x 10 to 40. The title then starts at 45 and is width / 2 - 45 wide, so
    // it ends at the middle; for a width of 667 it runs from 45 to 333.5.
    m_btnBack = PlayerCarrier::imageButton({ 10, 20, 30, 40 }, "全屏播放-返回按钮");
    m_backandshare->addSubview(m_btnBack);

    m_name = kit::Label::make({ m_btnBack->frame().maxX() + 5, 20, width / 2 - 45, 40 });
    m_name->setFont(kit::Font::named("Helvetica-Bold", 16));
    m_name->setTextColor(kit::Color::whiteColor());
    m_name->setTextAlignment(kit::TextAlignment::Justified);
    m_name->setText("默认名字");
    // Interaction is enabled so the tap recognizer added in wireControls can fire. The hidden
    // title is also what marks portrait mode, which is where the view starts.
    m_name->setUserInteractionEnabled(true);
    m_name->setHidden(true);
    m_backandshare->addSubview(m_name);

    // The banner holder fills the middle third of the width. It starts 10 above the top bar's
    // bottom edge, at y 50.
    m_adViewBanner = kit::View::make({ width / 3, m_backandshare->frame().maxY() - 10, width / 3, 45 });
    m_adViewBanner->setBackgroundColor(kit::Color::clearColor());
    m_adViewBanner->setAlpha(0.3);
    m_adViewBanner->setHidden(true);
}

void KSBplayVideoView::buildRightColumn(const kit::Rect& frame)
{
    double height = frame.height();
    m_rightView = kit::View::make({ frame.width() - kColumnWidth, 0, kColumnWidth, height });
    m_rightView->setBackgroundColor(kit::Color::blackColor().withAlpha(0));

    // The list button ends at height / 2 - 5, and the favourite button starts 5 below it, at
    // height / 2. For a height of 375 the list button spans 122.5 to 182.5 and the favourite
    // button 187.5 to 247.5.
    m_btnList = PlayerCarrier::imageButton({ 0, height / 2 - 65, 60, 60 }, "全屏播放-选集列表");
    m_btnList->setHidden(true);
    m_rightView->addSubview(m_btnList);

    m_btnCollect = PlayerCarrier::imageButton({ 0, m_btnList->frame().maxY() + 5, 60, 60 }, "全屏播放-收藏按钮");
    m_btnCollect->setHidden(true);
    m_rightView->addSubview(m_btnCollect);
}

void KSBplayVideoView::buildBottomBar(const kit::Rect& frame)
{
    double width = frame.width();
    m_operationView = kit::View::make({ 0, frame.height() - kBottomBarHeight, width, kBottomBarHeight });
    m_operationView->setBackgroundColor(kit::Color::blackColor().withAlpha(kBarAlpha));

    m_btnPlay = PlayerCarrier::imageButton({ 0, 0, 40, 40 }, PlayerCarrier::kPlayPicture);

    m_slider = kit::Slider::make({ m_btnPlay->frame().maxX() + 2, 0, width - 82, 30 });
    m_slider->setMinimumTrackTintColor(ShellColors::accent());
    m_slider->setThumbImage(kit::Image::named("全屏播放-播放进度按钮"));

    m_btnFullScreen = PlayerCarrier::imageButton({ m_slider->frame().maxX() + 2, 0, 40, 40 }, "影片-全屏播放");
    m_currentTime = makeTimeLabel({ m_btnPlay->frame().maxX() + 2, 20, 50, 30 }, kit::TextAlignment::Left);
    m_totalTime = makeTimeLabel({ m_slider->frame().maxX() - 42, 20, 50, 30 }, kit::TextAlignment::Right);

    m_operationView->addSubview(m_btnPlay);
    m_operationView->addSubview(m_currentTime);
    m_operationView->addSubview(m_slider);
    m_operationView->addSubview(m_totalTime);
    m_operationView->addSubview(m_btnFullScreen);
}

void KSBplayVideoView::wireControls()
{
    auto self = sharedFrom(this);
    m_btnBack->addAction(kit::ControlEvent::TouchUpInside, weakCall(self, &KSBplayVideoView::backClick));
    m_btnList->addAction(kit::ControlEvent::TouchUpInside, weakCall(self, &KSBplayVideoView::ListClick));
    m_btnCollect->addAction(kit::ControlEvent::TouchUpInside, weakCall(self, &KSBplayVideoView::CollectClick));
    m_btnPlay->addAction(kit::ControlEvent::TouchUpInside, weakCall(self, &KSBplayVideoView::playClick));
    m_slider->addAction(kit::ControlEvent::ValueChanged, weakCall(self, &KSBplayVideoView::sliderClickChanged));
    // No touch-up-outside: a drag released outside the slider reports no release.
    m_slider->addAction(kit::ControlEvent::TouchUpInside | kit::ControlEvent::TouchCancel,
        weakCall(self, &KSBplayVideoView::UpDownChanged));
    // Touch-down, value changes and release-or-cancel each reach the page through their own
    // delegate call.
    m_slider->addAction(kit::ControlEvent::TouchDown, weakCall(self, &KSBplayVideoView::downChanged));
    m_btnFullScreen->addAction(kit::ControlEvent::TouchUpInside, weakCall(self, &KSBplayVideoView::fullScreenClick));

    // The tap handler holds the view only weakly. The recognizer belongs to the title, which this
    // view owns, so a strong capture would keep the view alive through its own subview.
    std::weak_ptr<KSBplayVideoView> weak = self;
    auto titleTap = kit::TapGestureRecognizer::make(1);
    titleTap->onAction = [weak](kit::GestureRecognizer& recognizer) {
        auto self = weak.lock();
        auto title = recognizer.view();
        // The title is passed as the sender, so the page can tell a title tap from a back-button
        // press.
        if (self && title)
            self->backClick(*title);
    };
    m_name->addGestureRecognizer(titleTap);
}

void KSBplayVideoView::addGess()
{
    auto self = sharedFrom(this);
    m_carrier.addGestures({ weakCall(self, &KSBplayVideoView::handleSingleTap),
        weakCall(self, &KSBplayVideoView::handleDoubleTap), weakCall(self, &KSBplayVideoView::panGestureClick) });
}

void KSBplayVideoView::setUpPlayerAgain()
{
    m_carrier.setUpAgain(sharedFrom(this));
}

void KSBplayVideoView::setDataUrl(std::string_view url)
{
    m_carrier.play(url);
}

void KSBplayVideoView::playFiles(const std::filesystem::path& folder, const std::vector<std::string>& names)
{
    m_carrier.playFiles(folder, names);
}

void KSBplayVideoView::setRelease()
{
    m_carrier.release();
}

void KSBplayVideoView::setIsMultiset(bool isMultiset)
{
    // The method returns early when the flag is false or the button already exists. Repeated calls
    // with true therefore add exactly one next button.
    if (!isMultiset || m_btnNext)
        return;
    m_btnNext = PlayerCarrier::imageButton({ m_btnPlay->frame().maxX() + 2, 0, 40, 40 }, "全屏播放-下一曲");
    m_btnNext->addAction(kit::ControlEvent::TouchUpInside, weakCall(sharedFrom(this), &KSBplayVideoView::nextClick));
    m_operationView->addSubview(m_btnNext);
    // The slider row is re-placed at once. For a width of 667 the next button spans 42 to 82, and
    // the slider moves to x 84 with width 543.
    placeBottomBar(bounds().width());
}

bool KSBplayVideoView::isPortraitMode() const
{
    // PortraitView and HorizontalView set the title's visibility, so this check follows whichever
    // mode was set last.
    return m_name->isHidden();
}

void KSBplayVideoView::HorizontalView()
{
    // placeBottomBar reads the mode to choose the slider's top, so a layout pass is requested
    // after every mode switch.
    for (const auto& view : landscapeOnlyViews())
        view->setHidden(false);
    // The slider's top depends on the mode.
    setNeedsLayout();
}

void KSBplayVideoView::PortraitView()
{
    for (const auto& view : landscapeOnlyViews())
        view->setHidden(true);
    setNeedsLayout();
}

std::vector<std::shared_ptr<kit::View>> KSBplayVideoView::landscapeOnlyViews() const
{
    return { m_btnList, m_btnCollect, m_name, m_adViewBanner, m_currentTime, m_totalTime };
}

void KSBplayVideoView::setViewHidden(bool hidden)
{
    m_rightView->setHidden(hidden);
    m_operationView->setHidden(hidden);
    m_backandshare->setHidden(hidden);
    // In portrait the status bar is always shown, whatever `hidden` says. The banner holder is
    // left untouched there, and PortraitView keeps it hidden.
    if (isPortraitMode()) {
        kit::Application::shared().setStatusBarHidden(false);
        return;
    }
    kit::Application::shared().setStatusBarHidden(hidden);
    m_adViewBanner->setHidden(hidden);
}

void KSBplayVideoView::showLoadingVideo()
{
    kit::LoadingHud::show(*m_carrier.videoView(), true);
}

void KSBplayVideoView::stopLoadingVideo()
{
    kit::LoadingHud::hide(*m_carrier.videoView(), true);
}

void KSBplayVideoView::showLoadingProVideoView()
{
    sonViewMovie::showActivityWithProgressFolat(*m_carrier.videoView());
}

void KSBplayVideoView::setprogressf(double progress)
{
    sonViewMovie::setProgressFloat(progress);
}

void KSBplayVideoView::stopLoadingProVideoView()
{
    sonViewMovie::removeView();
}

void KSBplayVideoView::layoutSubviews()
{
    double width = bounds().width();
    double height = bounds().height();
    m_carrier.videoView()->setFrame(frame());
    m_backandshare->setFrame({ 0, 0, width, kTopBarHeight });
    m_adViewBanner->setFrame({ width / 3, m_backandshare->frame().maxY() - 10, width / 3, 45 });
    m_rightView->setFrame({ width - kColumnWidth, 0, kColumnWidth, height });
    m_btnBack->setFrame({ 10, 20, 30, 40 });
    m_name->setFrame({ m_btnBack->frame().maxX() + 5, 20, width / 2 - 45, 40 });
    m_btnList->setFrame({ 0, height / 2 - 65, 60, 60 });
    m_btnCollect->setFrame({ 0, m_btnList->frame().maxY() + 5, 60, 60 });
    m_operationView->setFrame({ 0, height - kBottomBarHeight, width, kBottomBarHeight });
    m_btnPlay->setFrame({ 0, 0, 40, 40 });
    placeBottomBar(width);
    m_prompt->setFrame({ 0, height / 2 + 40, width, 20 });
    // This is called last, after the video view has its new frame.
    sonViewMovie::viewTZ(*m_carrier.videoView());
}

// The slider and what stands right of it move over for the next button when there is one.
void KSBplayVideoView::placeBottomBar(double width)
{
    // The slider sits 5 lower in portrait. In landscape it sits at the top, with the time labels
    // shown beneath it.
    double sliderTop = isPortraitMode() ? 5 : 0;
    const auto& leftButton = m_btnNext ? m_btnNext : m_btnPlay;
    if (m_btnNext)
        m_btnNext->setFrame({ m_btnPlay->frame().maxX() + 2, 0, 40, 40 });
    // The slider always ends at width - 40, so the full-screen button keeps its place. For a width
    // of 667 the slider is at 42 with width 585 without a next button, or at 84 with width 543
    // with one; both end at 627.
    double sliderWidth = width - (m_btnNext ? 124 : 82);
    m_slider->setFrame({ leftButton->frame().maxX() + 2, sliderTop, sliderWidth, 30 });
    m_currentTime->setFrame({ leftButton->frame().maxX(), 15, 50, 30 });
    // The total-time label starts 42 before the slider's end; for a width of 667 that is 585, and
    // it reaches 635.
    m_totalTime->setFrame({ m_slider->frame().maxX() - 42, 15, 50, 30 });
    m_btnFullScreen->setFrame({ m_slider->frame().maxX() + 2, 0, 40, 40 });
}

void KSBplayVideoView::tell(const std::function<void(KSBplayVideoViewDelegate&)>& call)
{
    // The delegate may drop the page's last hold on this view while it answers.
    auto self = shared_from_this();
    // The delegate is locked for each event. When it is gone the event is dropped.
    if (auto delegate = m_delegate.lock())
        call(*delegate);
}

void KSBplayVideoView::backClick(kit::View& sender)
{
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithbackClick(*this, sender); });
}

void KSBplayVideoView::ListClick()
{
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithListClick(*this, *m_btnList); });
}

void KSBplayVideoView::CollectClick()
{
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithCollectClick(*this, *m_btnCollect); });
}

void KSBplayVideoView::playClick()
{
    // The button's picture is changed before the delegate hears of the press. The delegate
    // interface states the page finds the picture already showing the state after its toggle.
    m_carrier.showPlayState(*m_btnPlay);
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithplayClick(*this, *m_btnPlay); });
}

void KSBplayVideoView::showPlayerState()
{
    // This reads the player's actual state rather than guessing one, so it suits changes the page
    // made on its own.
    m_btnPlay->setImage(
        kit::Image::named(m_carrier.isPlaying() ? PlayerCarrier::kPausePicture : PlayerCarrier::kPlayPicture));
}

void KSBplayVideoView::nextClick()
{
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithnextClick(*this, *m_btnNext); });
}

void KSBplayVideoView::sliderClickChanged()
{
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithsliderClickChanged(*this, *m_slider); });
}

void KSBplayVideoView::UpDownChanged()
{
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithsliderUpDownChanged(*this, *m_slider); });
}

void KSBplayVideoView::downChanged()
{
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithsliderdownChanged(*this, *m_slider); });
}

void KSBplayVideoView::fullScreenClick()
{
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithfullScreenClick(*this, *m_btnFullScreen); });
}

void KSBplayVideoView::handleSingleTap(kit::TapGestureRecognizer& recognizer)
{
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithhandleSingleTap(*this, recognizer); });
}

void KSBplayVideoView::handleDoubleTap(kit::TapGestureRecognizer& recognizer)
{
    m_carrier.showPlayState(*m_btnPlay);
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithhandleDoubleTap(*this, recognizer); });
}

void KSBplayVideoView::panGestureClick(kit::PanGestureRecognizer& recognizer)
{
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithpanGestureClick(*this, recognizer); });
}

void KSBplayVideoView::mediaPlayerDidPrepare(kit::MediaPlayer& player)
{
    // On prepare the pause picture is set before the delegate is told, so the page sees the button
    // already matching a playing player.
    m_btnPlay->setImage(kit::Image::named(PlayerCarrier::kPausePicture));
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithmediaPlayerDidPrepared(*this, player); });
}

void KSBplayVideoView::mediaPlayerPlaybackComplete(kit::MediaPlayer& player)
{
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithmediaPlayerPlaybackComplete(*this, player); });
}

void KSBplayVideoView::mediaPlayerError(kit::MediaPlayer& player, const std::string& message)
{
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithmediaPlayerError(*this, player, message); });
}

void KSBplayVideoView::mediaPlayerSetupPreference(kit::MediaPlayer& player)
{
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithmediaPlayerSetupPlayerPreference(*this, player); });
}

void KSBplayVideoView::mediaPlayerBufferingStart(kit::MediaPlayer& player)
{
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithmediaPlayerBufferingStart(*this, player); });
}

void KSBplayVideoView::mediaPlayerBufferingUpdate(kit::MediaPlayer& player, int percent)
{
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithmediaPlayerBufferingUpdate(*this, player, percent); });
}

void KSBplayVideoView::mediaPlayerBufferingEnd(kit::MediaPlayer& player)
{
    tell([&](auto& delegate) { delegate.KSBplayVideoViewWithmediaPlayerBufferingEnd(*this, player); });
}

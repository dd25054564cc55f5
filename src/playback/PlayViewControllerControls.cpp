// The play page's answers to the player's controls and gestures, the position display with the
// bars' auto-hide, and the app leaving and re-entering the foreground.

#include "src/playback/PlayViewController.h"

#include "kit/media/MediaPlayer.h"
#include "kit/ui/Application.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/Screen.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/playback/progressView.h"

#include <cinttypes>
#include <cstdio>

namespace {

// Ticks the bars stay before they hide: 16 of 1/3 second. A counter past it never hides them.
constexpr double kTicksBeforeHiding = 16;
constexpr double kHiddenByTap = 17;
// Seconds of the slider one change of a horizontal pan moves.
constexpr double kPanStepSeconds = 3;
constexpr double kBrightnessStep = 0.01;
constexpr double kSeekPanelFade = 0.1;
constexpr double kBrightnessPanelFade = 0.5;

// How a pan began, kept from its beginning to its end; one pan at a time for the whole app.
struct PanFlags {
    bool vertical { false };
    bool rightSide { false };
};
PanFlags s_pan;

// Milliseconds at a slider fraction of a duration, in the single precision the display uses.
std::int64_t millisecondsAt(double fraction, std::int64_t duration)
{
    return static_cast<std::int64_t>(static_cast<float>(fraction) * static_cast<float>(duration));
}

} // namespace

std::string PlayViewController::timeFormatted(std::int64_t seconds)
{
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds / 60 - hours * 60;
    char text[64];
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, hours, minutes, seconds % 60);
    return text;
}

void PlayViewController::syncUIStatus()
{
    if (!m_playView)
        return;
    if (!m_playView->operationView()->isHidden()) {
        m_timingNumber += 1;
        if (m_timingNumber == kTicksBeforeHiding)
            m_playView->setViewHidden(true);
    }
    showPlayingPosition();
}

// The time label and the slider follow the player while the user holds neither.
void PlayViewController::showPlayingPosition()
{
    auto player = m_playView->myMedia();
    if (!m_isTimer || !player)
        return;
    const std::int64_t position = player->currentPosition();
    const std::int64_t duration = player->duration();
    m_playView->currentTime()->setText(timeFormatted(position / 1000));
    // Nothing under a second has a place on the slider.
    const bool measurable = duration >= 1000;
    m_playView->slider()->setValue(measurable ? static_cast<float>(position) / static_cast<float>(duration) : 0.0);
}

std::int64_t PlayViewController::playingPosition() const
{
    auto player = m_playView ? m_playView->myMedia() : nullptr;
    if (!player)
        return 0;
    // A player another view took (and reset) no longer knows this page's position; the slider,
    // as the last tick left it, does.
    if (!player->isOwnedBy(*m_playView))
        return millisecondsAt(m_playView->slider()->value(), m_timeNumber);
    return player->currentPosition();
}

void PlayViewController::KSBplayVideoViewWithhandleSingleTap(KSBplayVideoView& view, kit::TapGestureRecognizer&)
{
    if (view.operationView()->isHidden()) {
        m_timingNumber = 0;
        view.setViewHidden(false);
    } else {
        m_timingNumber = kHiddenByTap;
        view.setViewHidden(true);
    }
}

void PlayViewController::KSBplayVideoViewWithhandleDoubleTap(KSBplayVideoView&, kit::TapGestureRecognizer&)
{
    togglePlayback();
}

void PlayViewController::KSBplayVideoViewWithplayClick(KSBplayVideoView&, kit::Button&)
{
    togglePlayback();
}

void PlayViewController::togglePlayback()
{
    auto player = m_playView->myMedia();
    if (!player)
        return;
    if (player->isPlaying()) {
        AdviewInstertView();
        player->pause();
    } else {
        player->start();
    }
}

void PlayViewController::KSBplayVideoViewWithsliderdownChanged(KSBplayVideoView&, kit::Slider&)
{
    m_isTimer = false;
}

void PlayViewController::KSBplayVideoViewWithsliderClickChanged(KSBplayVideoView& view, kit::Slider& slider)
{
    view.currentTime()->setText(timeFormatted(millisecondsAt(slider.value(), m_timeNumber) / 1000));
}

void PlayViewController::KSBplayVideoViewWithsliderUpDownChanged(KSBplayVideoView&, kit::Slider& slider)
{
    m_isTimer = true;
    if (auto player = m_playView->myMedia())
        player->seekTo(millisecondsAt(slider.value(), m_timeNumber));
}

void PlayViewController::KSBplayVideoViewWithpanGestureClick(KSBplayVideoView& view, kit::PanGestureRecognizer& recognizer)
{
    switch (recognizer.state()) {
    case kit::GestureRecognizer::State::Began:
        panBegan(view, recognizer);
        break;
    case kit::GestureRecognizer::State::Changed:
        panChanged(view, recognizer);
        break;
    case kit::GestureRecognizer::State::Ended:
        panEnded();
        break;
    default:
        break;
    }
}

void PlayViewController::panBegan(KSBplayVideoView& view, kit::PanGestureRecognizer& recognizer)
{
    const kit::Point translation = recognizer.translationInView(&view);
    s_pan.vertical = translation.x == 0 && translation.y != 0;
    if (!s_pan.vertical)
        m_isTimer = false;
    auto carrier = recognizer.view();
    s_pan.rightSide = carrier && recognizer.locationInView(&view).x >= carrier->center().x;
    if (m_pro || (s_pan.vertical && s_pan.rightSide))
        return;
    m_pro = progressView::make(view);
}

void PlayViewController::panChanged(KSBplayVideoView& view, kit::PanGestureRecognizer& recognizer)
{
    const kit::Point velocity = recognizer.velocityInView(&view);
    if (!s_pan.vertical)
        stepSlider(view, velocity.x);
    else if (s_pan.rightSide)
        m_fullScreen.stepVolume(view, velocity.y);
    else
        changeBrightness(velocity.y);
}

void PlayViewController::stepSlider(KSBplayVideoView& view, double velocityX)
{
    const std::int64_t seconds = m_timeNumber / 1000;
    if (seconds == 0)
        return;
    const double step = kPanStepSeconds / static_cast<double>(seconds);
    const bool forward = velocityX > 0;
    const auto& slider = view.slider();
    slider->setValue(slider->value() + (forward ? step : -step));
    const std::string text = timeFormatted(millisecondsAt(slider->value(), m_timeNumber) / 1000);
    view.currentTime()->setText(text);
    if (m_pro) {
        m_pro->imageView()->setImage(kit::Image::named(forward ? "全屏播放-快进" : "全屏播放-快退"));
        m_pro->label()->setText(text);
    }
}

void PlayViewController::changeBrightness(double velocityY)
{
    kit::Screen& screen = kit::Screen::main();
    const double brightness = screen.brightness();
    screen.setBrightness(velocityY > 0 ? brightness - kBrightnessStep : brightness + kBrightnessStep);
    if (!m_pro)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%.f", (brightness - kBrightnessStep) * 100 + 1);
    m_pro->imageView()->setImage(kit::Image::named("更多-屏幕亮度-大"));
    m_pro->label()->setText(std::string(text) + "％");
}

void PlayViewController::panEnded()
{
    if (!s_pan.vertical) {
        m_isTimer = true;
        fadeOutPanel(kSeekPanelFade);
        // Under a second there is nothing to seek by the slider.
        if (auto player = m_playView->myMedia(); player && m_timeNumber >= 1000)
            player->seekTo(millisecondsAt(m_playView->slider()->value(), m_timeNumber));
    } else if (!s_pan.rightSide) {
        fadeOutPanel(kBrightnessPanelFade);
    }
    s_pan.vertical = false;
}

void PlayViewController::fadeOutPanel(double duration)
{
    auto panel = m_pro;
    if (!panel)
        return;
    std::weak_ptr<PlayViewController> weakPage = self();
    kit::View::animate(duration, [panel] { panel->setAlpha(0); }, [weakPage, panel](bool) {
        panel->removeFromSuperview();
        if (auto page = weakPage.lock(); page && page->m_pro == panel)
            page->m_pro.reset();
    });
}

bool PlayViewController::isLandscapeMode() const
{
    return PlayFullScreen::isLandscape(*m_playView);
}

void PlayViewController::KSBplayVideoViewWithfullScreenClick(KSBplayVideoView&, kit::Button&)
{
    if (isLandscapeMode())
        m_fullScreen.switchSound(*m_playView);
    else
        hengping();
}

void PlayViewController::OutApplication()
{
    // After the departure the page has no player and its history is written.
    if (!m_playView || m_departed)
        return;
    if (auto player = m_playView->myMedia(); player && player->isPlaying())
        player->pause();
    m_currentTimeNumber = playingPosition();
    recordHistoryToFile();
}

void PlayViewController::backApplication()
{
    if (!m_playView || m_departed)
        return;
    if (auto player = m_playView->myMedia(); player && !player->isPlaying())
        player->start();
}

#include "src/playback/PlayerControls.h"

#include "kit/base/ProcessState.h"
#include "kit/media/MediaPlayer.h"
#include "kit/ui/Label.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Slider.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/playback/PlayFullScreen.h"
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
// No pan under way after a reset of the process state.
[[maybe_unused]] const bool s_panTracked = [] {
    kit::ProcessState::onReset(kit::ProcessState::Stage::Objects, [] { s_pan = {}; });
    return true;
}();

// Milliseconds at a slider fraction of a duration, in the single precision the display uses.
std::int64_t millisecondsAt(double fraction, std::int64_t duration)
{
    return static_cast<std::int64_t>(static_cast<float>(fraction) * static_cast<float>(duration));
}

} // namespace

std::string PlayerControls::timeFormatted(std::int64_t seconds)
{
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds / 60 - hours * 60;
    char text[64];
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, hours, minutes, seconds % 60);
    return text;
}

void PlayerControls::prepared(KSBplayVideoView& view, std::int64_t duration)
{
    m_following = true;
    m_duration = duration;
    view.totalTime()->setText(timeFormatted(m_duration / 1000));
}

void PlayerControls::tick(KSBplayVideoView& view)
{
    if (!view.operationView()->isHidden()) {
        m_autoHideTicks += 1;
        if (m_autoHideTicks == kTicksBeforeHiding)
            view.setViewHidden(true);
    }
    showPosition(view);
}

void PlayerControls::showPosition(KSBplayVideoView& view) const
{
    auto player = view.myMedia();
    if (!m_following || !player)
        return;
    const std::int64_t position = player->currentPosition();
    const std::int64_t duration = player->duration();
    view.currentTime()->setText(timeFormatted(position / 1000));
    // Nothing under a second has a place on the slider.
    const bool measurable = duration >= 1000;
    view.slider()->setValue(measurable ? static_cast<float>(position) / static_cast<float>(duration) : 0.0);
}

std::int64_t PlayerControls::position(const KSBplayVideoView* view) const
{
    auto player = view ? view->myMedia() : nullptr;
    if (!player)
        return 0;
    // A player another view took (and reset) no longer knows this page's position; the slider,
    // as the last tick left it, does.
    if (!player->isOwnedBy(*view))
        return millisecondsAt(view->slider()->value(), m_duration);
    return player->currentPosition();
}

void PlayerControls::singleTap(KSBplayVideoView& view)
{
    if (view.operationView()->isHidden()) {
        m_autoHideTicks = 0;
        view.setViewHidden(false);
    } else {
        m_autoHideTicks = kHiddenByTap;
        view.setViewHidden(true);
    }
}

void PlayerControls::sliderMoved(KSBplayVideoView& view, const kit::Slider& slider) const
{
    view.currentTime()->setText(timeFormatted(millisecondsAt(slider.value(), m_duration) / 1000));
}

void PlayerControls::sliderReleased(KSBplayVideoView& view, const kit::Slider& slider)
{
    m_following = true;
    if (auto player = view.myMedia())
        player->seekTo(millisecondsAt(slider.value(), m_duration));
}

void PlayerControls::pan(KSBplayVideoView& view, kit::PanGestureRecognizer& recognizer, PlayFullScreen& sound)
{
    switch (recognizer.state()) {
    case kit::GestureRecognizer::State::Began:
        panBegan(view, recognizer);
        break;
    case kit::GestureRecognizer::State::Changed:
        panChanged(view, recognizer, sound);
        break;
    case kit::GestureRecognizer::State::Ended:
        panEnded(view);
        break;
    default:
        break;
    }
}

void PlayerControls::panBegan(KSBplayVideoView& view, kit::PanGestureRecognizer& recognizer)
{
    const kit::Point translation = recognizer.translationInView(&view);
    s_pan.vertical = translation.x == 0 && translation.y != 0;
    if (!s_pan.vertical)
        m_following = false;
    auto carrier = recognizer.view();
    s_pan.rightSide = carrier && recognizer.locationInView(&view).x >= carrier->center().x;
    if (m_panel || (s_pan.vertical && s_pan.rightSide))
        return;
    m_panel = progressView::make(view);
}

void PlayerControls::panChanged(KSBplayVideoView& view, kit::PanGestureRecognizer& recognizer, PlayFullScreen& sound)
{
    const kit::Point velocity = recognizer.velocityInView(&view);
    if (!s_pan.vertical)
        stepSlider(view, velocity.x);
    else if (s_pan.rightSide)
        sound.stepVolume(view, velocity.y);
    else
        changeBrightness(velocity.y);
}

void PlayerControls::stepSlider(KSBplayVideoView& view, double velocityX)
{
    const std::int64_t seconds = m_duration / 1000;
    if (seconds == 0)
        return;
    const double step = kPanStepSeconds / static_cast<double>(seconds);
    const bool forward = velocityX > 0;
    const auto& slider = view.slider();
    slider->setValue(slider->value() + (forward ? step : -step));
    const std::string text = timeFormatted(millisecondsAt(slider->value(), m_duration) / 1000);
    view.currentTime()->setText(text);
    if (m_panel) {
        m_panel->imageView()->setImage(kit::Image::named(forward ? "全屏播放-快进" : "全屏播放-快退"));
        m_panel->label()->setText(text);
    }
}

void PlayerControls::changeBrightness(double velocityY)
{
    kit::Screen& screen = kit::Screen::main();
    const double brightness = screen.brightness();
    screen.setBrightness(velocityY > 0 ? brightness - kBrightnessStep : brightness + kBrightnessStep);
    if (!m_panel)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%.f", (brightness - kBrightnessStep) * 100 + 1);
    m_panel->imageView()->setImage(kit::Image::named("更多-屏幕亮度-大"));
    m_panel->label()->setText(std::string(text) + "％");
}

void PlayerControls::panEnded(KSBplayVideoView& view)
{
    if (!s_pan.vertical) {
        m_following = true;
        fadeOutPanel(kSeekPanelFade);
        // Under a second there is nothing to seek by the slider.
        if (auto player = view.myMedia(); player && m_duration >= 1000)
            player->seekTo(millisecondsAt(view.slider()->value(), m_duration));
    } else if (!s_pan.rightSide) {
        fadeOutPanel(kBrightnessPanelFade);
    }
    s_pan.vertical = false;
}

void PlayerControls::fadeOutPanel(double duration)
{
    auto panel = m_panel;
    if (!panel)
        return;
    std::weak_ptr<PlayerControls> weakControls = weak_from_this();
    kit::View::animate(
        duration, [panel] { panel->setAlpha(0); },
        [weakControls, panel](bool) {
            panel->removeFromSuperview();
            if (auto controls = weakControls.lock(); controls && controls->m_panel == panel)
                controls->m_panel.reset();
        });
}

#include "src/playback/PlayerControls.h"

#include "kit/media/MediaPlayer.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/PanGestureRecognizer.h"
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
constexpr double kSeekPanelFade = 0.1;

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

void PlayerControls::pan(KSBplayVideoView& view, kit::PanGestureRecognizer& recognizer)
{
    switch (recognizer.state()) {
    case kit::GestureRecognizer::State::Began:
        panBegan(view, recognizer);
        break;
    case kit::GestureRecognizer::State::Changed:
        panChanged(view, recognizer);
        break;
    case kit::GestureRecognizer::State::Ended:
        panEnded(view);
        break;
    default:
        break;
    }
}

// A horizontal pan seeks and shows the panel; a vertical one on the left half shows the panel for
// the brightness.
void PlayerControls::panBegan(KSBplayVideoView& view, kit::PanGestureRecognizer& recognizer)
{
    const SoundAndBrightness::Pan& pan = SoundAndBrightness::panBegan(view, recognizer);
    if (!pan.vertical)
        m_following = false;
    if (!(pan.vertical && pan.rightSide))
        m_sound->showPanel(view);
}

// In portrait the full-screen button is no sound button: the volume changes and nothing follows it.
void PlayerControls::panChanged(KSBplayVideoView& view, kit::PanGestureRecognizer& recognizer)
{
    const kit::Point velocity = recognizer.velocityInView(&view);
    if (!SoundAndBrightness::pan().vertical)
        stepSlider(view, velocity.x);
    else
        m_sound->panChanged(velocity.y, PlayFullScreen::isLandscape(view) ? view.btnFullScreen().get() : nullptr);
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
    if (const auto& panel = m_sound->panel()) {
        panel->imageView()->setImage(kit::Image::named(forward ? "全屏播放-快进" : "全屏播放-快退"));
        panel->label()->setText(text);
    }
}

void PlayerControls::panEnded(KSBplayVideoView& view)
{
    if (!SoundAndBrightness::pan().vertical) {
        m_following = true;
        m_sound->fadeOutPanel(kSeekPanelFade);
        // Under a second there is nothing to seek by the slider.
        if (auto player = view.myMedia(); player && m_duration >= 1000)
            player->seekTo(millisecondsAt(view.slider()->value(), m_duration));
    }
    m_sound->panEnded();
}

void PlayerControls::switchSound(KSBplayVideoView& view)
{
    m_sound->switchSound(*view.btnFullScreen());
}

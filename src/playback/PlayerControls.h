#pragma once

#include "src/playback/SoundAndBrightness.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit {
class PanGestureRecognizer;
class Slider;
} // namespace kit
class KSBplayVideoView;

// The play page's answers to the player's controls: the position display on the 1/3-second tick
// with the bars' auto-hide, the slider, and the pan on the picture (horizontal: seek; vertical on
// the right half: volume; on the left half: brightness), and the full-screen button's sound switch
// in landscape. Owned by the page; main thread only.
class PlayerControls {
public:
    // Hours, minutes and seconds, "00:00:00".
    static std::string timeFormatted(std::int64_t seconds);

    // Playback was prepared with this duration (milliseconds): the display follows the player.
    void prepared(KSBplayVideoView& view, std::int64_t duration);
    // The display stops following the player until the next prepare or release.
    void freeze() { m_following = false; }
    // The tick: counts down the bars' auto-hide and shows the position.
    void tick(KSBplayVideoView& view);
    // The time label and the slider show the player's position while the user holds neither.
    void showPosition(KSBplayVideoView& view) const;
    // The position in milliseconds; from the slider when another view took the player.
    std::int64_t position(const KSBplayVideoView* view) const;

    // A single tap shows the bars for another 16 ticks, or hides them at once.
    void singleTap(KSBplayVideoView& view);
    void sliderDown() { freeze(); }
    void sliderMoved(KSBplayVideoView& view, const kit::Slider& slider) const;
    void sliderReleased(KSBplayVideoView& view, const kit::Slider& slider);
    void pan(KSBplayVideoView& view, kit::PanGestureRecognizer& recognizer);
    // The full-screen button in landscape: mutes, keeping the volume, or restores a kept one.
    void switchSound(KSBplayVideoView& view);

    std::int64_t duration() const { return m_duration; }

private:
    void panBegan(KSBplayVideoView& view, kit::PanGestureRecognizer& recognizer);
    void panChanged(KSBplayVideoView& view, kit::PanGestureRecognizer& recognizer);
    void stepSlider(KSBplayVideoView& view, double velocityX);
    void panEnded(KSBplayVideoView& view);

    bool m_following { false };
    std::int64_t m_duration { 0 };
    double m_autoHideTicks { 0 };
    std::shared_ptr<SoundAndBrightness> m_sound { std::make_shared<SoundAndBrightness>() };
};

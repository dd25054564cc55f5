#pragma once

#include <memory>

namespace kit {
class Button;
class PanGestureRecognizer;
class View;
} // namespace kit
class progressView;

// The app's sound and the screen's brightness as a player's controls change them, for the play
// page and the live player alike. The mute button mutes the application volume and restores the
// volume it had. A vertical pan on the picture steps the volume on the picture's right half and the
// brightness on its left half, the brightness with a panel that shows it in percent. One pan goes
// on at a time in the whole app: how it began is kept app-wide from its beginning to its end.
// Owned by its page; main thread only.
class SoundAndBrightness : public std::enable_shared_from_this<SoundAndBrightness> {
public:
    // How the pan under way began.
    struct Pan {
        // It began straight up or down: it changes the sound or the brightness, not the position.
        bool vertical { false };
        // It began at or right of the centre of the view the recognizer watches.
        bool rightSide { false };
    };

    static constexpr const char* kSoundPicture = "全屏播放-有声";
    static constexpr const char* kMutePicture = "全屏播放-静音";
    static constexpr const char* kBrightnessPicture = "更多-屏幕亮度-大";
    static constexpr double kStep = 0.01;
    static constexpr double kBrightnessPanelFade = 0.5;

    // Notes how a pan on `view` began and returns it.
    static const Pan& panBegan(kit::View& view, kit::PanGestureRecognizer& recognizer);
    // The pan under way, as it began.
    static const Pan& pan();

    // One change of a vertical pan, `velocityY` > 0 being down: on the right side the volume, on
    // the left the brightness. `soundButton`, when given, follows a volume step: reaching 0 shows
    // the mute picture and keeps 0 as the volume to restore (so the mute button then does nothing
    // until the volume is raised), a volume above 0 shows the sound picture and is kept.
    void panChanged(double velocityY, kit::Button* soundButton);
    // The pan ended: a brightness panel fades out; the pan no longer counts as vertical.
    void panEnded();

    // Shows the panel on `host`, unless one shows already.
    void showPanel(kit::View& host);
    const std::shared_ptr<progressView>& panel() const { return m_panel; }
    // Fades the panel out over `seconds`, then takes it away and forgets it.
    void fadeOutPanel(double seconds);

    // The mute button: mutes, keeping the volume, or restores a kept one; `button` shows which.
    void switchSound(kit::Button& button);

private:
    void stepVolume(double velocityY, kit::Button* soundButton);
    void stepBrightness(double velocityY);

    double m_volumeBefore { 0 };
    std::shared_ptr<progressView> m_panel;
};

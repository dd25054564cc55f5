/*
 * Keeps one record of how the current pan began, app-wide, in a tracked static, so every
 * instance's panBegan, pan, panChanged and panEnded share it; the kept volume and the panel belong
 * to each instance. panBegan classifies the pan once, panChanged sends each change to the volume
 * or the brightness, and panEnded fades a brightness panel and clears the vertical flag. A panel
 * fades through an animation, and its completion forgets it only if it is still the panel being
 * shown.
 */
#include "src/playback/SoundAndBrightness.h"

#include "kit/base/ProcessState.h"
#include "kit/base/Text.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/Screen.h"
#include "src/playback/progressView.h"

namespace {

struct PanState {
    SoundAndBrightness::Pan pan;
    void reset() { pan = {}; }
};

PanState& panState()
{
    static PanState state;
    // Registered at the Objects stage with reset, so the tracker can return the pan to its
    // defaults.
    static PanState& tracked = kit::ProcessState::track(state, kit::ProcessState::Stage::Objects, &PanState::reset);
    return tracked;
}

kit::Application& application()
{
    return kit::Application::shared();
}

void showSound(kit::Button& button, bool sound)
{
    button.setImage(kit::Image::named(sound ? SoundAndBrightness::kSoundPicture : SoundAndBrightness::kMutePicture));
}

} // namespace

const SoundAndBrightness::Pan& SoundAndBrightness::panBegan(kit::View& view, kit::PanGestureRecognizer& recognizer)
{
    Pan& pan = panState().pan;
    const kit::Point translation = recognizer.translationInView(&view);
    // A pan counts as vertical only with no horizontal movement at all: a translation of (0, 5) is
    // vertical, (1, 40) is not.
    pan.vertical = translation.x == 0 && translation.y != 0;
    auto watched = recognizer.view();
    // Compares the touch in `view` with the centre of the recognizer's own view; with no such
    // view, the pan counts as the left side.
    pan.rightSide = watched && recognizer.locationInView(&view).x >= watched->center().x;
    return pan;
}

const SoundAndBrightness::Pan& SoundAndBrightness::pan()
{
    return panState().pan;
}

void SoundAndBrightness::panChanged(double velocityY, kit::Button* soundButton)
{
    if (pan().rightSide)
        stepVolume(velocityY, soundButton);
    else
        stepBrightness(velocityY);
}

void SoundAndBrightness::panEnded()
{
    Pan& pan = panState().pan;
    // Only a brightness pan's panel fades here; a horizontal pan's panel is left to its caller.
    if (pan.vertical && !pan.rightSide)
        fadeOutPanel(kBrightnessPanelFade);
    pan.vertical = false;
}

void SoundAndBrightness::showPanel(kit::View& host)
{
    if (!m_panel)
        m_panel = progressView::make(host);
}

void SoundAndBrightness::fadeOutPanel(double seconds)
{
    // The completion captures this panel and holds the owner weakly: a new panel shown during the
    // fade stays, and the animation does not keep the owner alive.
    auto panel = m_panel;
    if (!panel)
        return;
    kit::View::animate(
        seconds, [panel] { panel->setAlpha(0); },
        [weak = weak_from_this(), panel](bool) {
            panel->removeFromSuperview();
            if (auto self = weak.lock(); self && self->m_panel == panel)
                self->m_panel.reset();
        });
}

void SoundAndBrightness::switchSound(kit::Button& button)
{
    const double volume = application().volume();
    // With volume 0.6, a press mutes and keeps 0.6, and the next press restores 0.6; at volume 0
    // with nothing kept, a press does nothing.
    if (volume > 0) {
        application().setVolume(0);
        m_volumeBefore = volume;
        showSound(button, false);
    } else if (m_volumeBefore > 0) {
        application().setVolume(m_volumeBefore);
        showSound(button, true);
    }
}

void SoundAndBrightness::stepVolume(double velocityY, kit::Button* soundButton)
{
    const double volume = application().volume();
    if (velocityY > 0) {
        // A downward pan lowers the volume one step, 0.50 to 0.49; the volume is read back after
        // setting it, so the button follows the applied value.
        application().setVolume(volume - kStep);
        if (soundButton && application().volume() == 0) {
            m_volumeBefore = 0;
            showSound(*soundButton, false);
        }
    } else {
        application().setVolume(volume + kStep);
        if (soundButton && application().volume() > 0) {
            m_volumeBefore = application().volume();
            showSound(*soundButton, true);
        }
    }
}

// The panel shows the brightness before the step, as a whole percentage.
void SoundAndBrightness::stepBrightness(double velocityY)
{
    kit::Screen& screen = kit::Screen::main();
    const double brightness = screen.brightness();
    screen.setBrightness(velocityY > 0 ? brightness - kStep : brightness + kStep);
    if (!m_panel)
        return;
    m_panel->imageView()->setImage(kit::Image::named(kBrightnessPicture));
    m_panel->label()->setText(kit::Text::format("%.f％", (brightness - kStep) * 100 + 1));
}

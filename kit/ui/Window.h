#pragma once

#include "kit/ui/DamageRegion.h"
#include "kit/ui/TextInputTarget.h"
#include "kit/ui/Touch.h"
#include "kit/ui/View.h"

#include <memory>

namespace kit {

class ViewController;

// The app's window: the root of the view tree, the size of the screen. It holds the root page's
// view at the bottom and overlays added on top (a disclaimer, a picker, the toast), takes the
// finger's touches from a backend or the automation driver, and keeps which text input has the
// keyboard.
class Window : public View {
public:
    static std::shared_ptr<Window> make();
    explicit Window(const Rect& frame);

    std::shared_ptr<ViewController> rootViewController() const { return m_rootViewController; }
    // Puts the page's view under everything else, filling the window.
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Makes this the application's key window and shows it.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    bool isVisible() const { return m_visible; }

    // One finger, in window points; the backend or the driver sends what a person does.
    void sendTouch(TouchPhase phase, Point location);
    // A mouse-wheel or touchpad step of `delta` points over `location`: the innermost scroll view
    // there that can move that way scrolls. False when none could.
    bool sendScrollWheel(Point location, Point delta);

    std::shared_ptr<TextInputTarget> focusedTextInput() const { return m_focusedTextInput.lock(); }
    void setFocusedTextInput(const std::shared_ptr<TextInputTarget>& target);

    // The back key: first the overlays on top of the pages, topmost first (View::goBack; one that
    // covers the window ends the search there), then the root page's way back
    // (ViewController::goBack). False when nothing went back.
    bool goBack();
    // The key that moves between text fields: the keyboard goes to the next text field the window
    // shows and a finger could tap, in the order of the view tree, around to the first (the one
    // before with `backwards`); with none focused, to the first (or the last). False when there is
    // none to go to.
    bool focusNextTextField(bool backwards = false);

    // What changed since the window was last drawn, in window points; taking it clears it.
    DamageRegion takeDamage();
    const DamageRegion& damage() const { return m_damage; }
    bool hasDamage() const { return !m_damage.isEmpty(); }
    void addDamage(const Rect& rect);
    // Everything changed (a rotation, the status bar, the screen's brightness).
    void markNeedsDisplay();
    bool isWhollyDamaged() const { return m_whollyDamaged; }

    // Follows the screen's bounds after a rotation.
    void fitToScreen();

    bool pointInside(Point point) const override;

private:
    std::shared_ptr<ViewController> m_rootViewController;
    std::weak_ptr<TextInputTarget> m_focusedTextInput;
    bool m_visible { false };
    DamageRegion m_damage;
    bool m_whollyDamaged { false };
    Point m_lastLocation;
    double m_lastTapTime { -1 };
    Point m_lastTapLocation;
    int m_tapCount { 0 };
};

} // namespace kit

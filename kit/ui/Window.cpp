/*
 * Roots the view tree. setRootViewController puts the page's view at index 0, under any overlays,
 * and sends appearance transitions only while the window is visible, which makeKeyAndVisible turns
 * on. sendTouch and sendScrollWheel lay out first and then hit-test: touches go to the shared
 * TouchDispatcher, and wheel steps go to the innermost scroll view that accepts them. goBack and
 * focusNextTextField walk the subviews for overlays and text fields. Damage builds up in m_damage
 * until takeDamage hands it over; a rect covering the whole window turns into whole-window damage,
 * and further rects are ignored until it is taken.
 */
#include "kit/ui/Window.h"

#include "kit/base/MainThread.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TouchDispatcher.h"
#include "kit/ui/ViewController.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit {

std::shared_ptr<Window> Window::make()
{
    return std::make_shared<Window>(Screen::main().bounds());
}

Window::Window(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(Color::blackColor());
    // The first frame then repaints the whole window.
    markNeedsDisplay();
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    KIT_ASSERT_MAIN_THREAD();
    if (controller == m_rootViewController)
        return;
    // The old controller is moved out first, so the window already holds the new one while the old
    // view is being removed.
    auto old = std::move(m_rootViewController);
    m_rootViewController = std::move(controller);
    // A controller whose view was never loaded has nothing in the window to remove.
    if (old && old->isViewLoaded()) {
        // Hidden windows send no appearance calls; makeKeyAndVisible sends them to the root once
        // the window shows.
        if (m_visible)
            old->beginAppearanceTransition(false, false);
        old->view()->removeFromSuperview();
        if (m_visible)
            old->endAppearanceTransition();
    }
    if (!m_rootViewController)
        return;
    auto view = m_rootViewController->view();
    view->setFrame(bounds());
    // The mask lets the root view follow the window's size when fitToScreen changes the frame.
    view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    if (m_visible)
        m_rootViewController->beginAppearanceTransition(true, false);
    // Index 0 keeps overlays above the page, which goBack relies on when it scans from the top
    // down to this view.
    insertSubview(view, 0);
    if (m_visible)
        m_rootViewController->endAppearanceTransition();
    m_rootViewController->setNeedsUpdateOfSupportedInterfaceOrientations();
}

// Keys go to what is on top. An overlay that takes touches has the back key before the pages; one
// that covers the window (an alert, a picker) keeps it from them even when it has no way back of
// its own, as it keeps their touches. A strip over part of the window (a banner) lets it through.
bool Window::goBack()
{
    auto root = m_rootViewController ? m_rootViewController->view() : nullptr;
    auto overlays = subviews();
    // Topmost first, stopping at the root view; with no root, every subview is scanned.
    for (auto it = overlays.rbegin(); it != overlays.rend() && *it != root; ++it) {
        View& overlay = **it;
        // An overlay that takes no touches neither handles the key nor blocks it.
        if (!overlay.takesTouches())
            continue;
        if (overlay.goBack())
            return true;
        // On a 320×568 window, an alert framed 0,0,320,568 ends the search, while a banner framed
        // 0,0,320,60 lets it go on.
        if (overlay.frame().intersection(bounds()) == bounds())
            return false;
    }
    return m_rootViewController && m_rootViewController->goBack();
}

namespace {

// The text fields a finger could reach, in the order of the view tree.
void collectTextFields(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<TextField>>& fields)
{
    // A subtree that takes no touches is skipped whole, fields and all.
    if (!view->takesTouches())
        return;
    if (auto field = std::dynamic_pointer_cast<TextField>(view); field && field->isEnabled())
        fields.push_back(field);
    for (const auto& subview : view->subviews())
        collectTextFields(subview, fields);
}

} // namespace

bool Window::focusNextTextField(bool backwards)
{
    std::vector<std::shared_ptr<TextField>> fields;
    collectTextFields(shared_from_this(), fields);
    if (fields.empty())
        return false;
    // A focused input that is not a TextField casts to null, so it is not found and the search
    // starts from an end.
    auto focused = std::dynamic_pointer_cast<TextField>(focusedTextInput());
    auto at = std::find(fields.begin(), fields.end(), focused);
    std::size_t next = 0;
    if (at == fields.end())
        next = backwards ? fields.size() - 1 : 0;
    else
        next = (static_cast<std::size_t>(at - fields.begin()) + (backwards ? fields.size() - 1 : 1)) % fields.size();
    // A field that refuses focus makes this return false.
    return fields[next]->becomeFirstResponder();
}

void Window::makeKeyAndVisible()
{
    KIT_ASSERT_MAIN_THREAD();
    // The key window is set again even when the window is already visible.
    Application::shared().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
    if (m_visible)
        return;
    m_visible = true;
    setHidden(false);
    if (m_rootViewController) {
        m_rootViewController->beginAppearanceTransition(true, false);
        m_rootViewController->endAppearanceTransition();
    }
    markNeedsDisplay();
}

bool Window::isKeyWindow() const
{
    return Application::shared().keyWindow().get() == this;
}

bool Window::pointInside(Point point) const
{
    return bounds().contains(point);
}

// Touches arrive in window points; a finger that goes down again soon near its last tap counts
// the taps of a series (tapCount), as double taps need.
bool Window::sendScrollWheel(Point location, Point delta)
{
    // Keeps the window alive through the call, even if a handler drops its other owners.
    auto keep = shared_from_this();
    layoutIfNeeded();
    // The search climbs from the hit view through its superviews; a scroll view that cannot move
    // returns false and passes the step outward.
    for (auto view = hitTest(location); view; view = view->superview())
        if (auto* scrollView = dynamic_cast<ScrollView*>(view.get()); scrollView && scrollView->scrollWheel(delta))
            return true;
    return false;
}

void Window::sendTouch(TouchPhase phase, Point location)
{
    auto keep = shared_from_this();
    auto& dispatcher = TouchDispatcher::shared();
    double now = RunLoop::main().now();
    Touch touch;
    touch.phase = phase;
    touch.locationInWindow = location;
    // A Began touch has no earlier point, so its previous location is itself.
    touch.previousLocationInWindow = phase == TouchPhase::Began ? location : m_lastLocation;
    touch.timestamp = now;
    m_lastLocation = location;
    if (phase == TouchPhase::Began) {
        layoutIfNeeded();
        // m_lastTapTime stays −1 until the first Ended. A tap that ended at (100,100), followed by
        // a new touch at (120,130) within the interval, is 36 points away, so tapCount becomes 2.
        bool continuesSeries = m_lastTapTime >= 0
            && now - m_lastTapTime <= TapGestureRecognizer::kMaximumIntervalBetweenTaps
            && std::hypot(location.x - m_lastTapLocation.x, location.y - m_lastTapLocation.y) <= 40;
        m_tapCount = continuesSeries ? m_tapCount + 1 : 1;
        touch.tapCount = m_tapCount;
        auto hit = hitTest(location);
        touch.view = hit;
        dispatcher.touchBegan(touch, hit);
        return;
    }
    // Later phases carry the count fixed at Began.
    touch.tapCount = m_tapCount;
    switch (phase) {
    case TouchPhase::Moved:
        dispatcher.touchMoved(touch);
        break;
    case TouchPhase::Ended:
        // Only Ended records the tap, so cancelled touches never start a series.
        m_lastTapTime = now;
        m_lastTapLocation = location;
        dispatcher.touchEnded(touch);
        break;
    case TouchPhase::Cancelled:
        dispatcher.touchCancelled(touch);
        break;
    case TouchPhase::Began:
        break;
    }
}

void Window::setFocusedTextInput(const std::shared_ptr<TextInputTarget>& target)
{
    // The target is held weakly; focusedTextInput yields null once it is gone.
    m_focusedTextInput = target;
}

DamageRegion Window::takeDamage()
{
    DamageRegion taken = std::move(m_damage);
    // A moved-from region has no guaranteed state, so it is cleared explicitly.
    m_damage.clear();
    m_whollyDamaged = false;
    return taken;
}

void Window::addDamage(const Rect& rect)
{
    if (m_whollyDamaged)
        return;
    Rect visible = rect.intersection(bounds());
    // A 0,0,400,600 rect on a 320×568 window clips to the bounds and becomes whole-window damage.
    if (visible == bounds())
        return markNeedsDisplay();
    m_damage.add(visible);
}

void Window::markNeedsDisplay()
{
    m_damage.addAll(bounds());
    m_whollyDamaged = true;
}

void Window::fitToScreen()
{
    // The root view follows the new frame through its autoresizing mask.
    setFrame(Screen::main().bounds());
}

} // namespace kit

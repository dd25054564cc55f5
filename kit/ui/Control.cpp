/*
 * Turns touches into control events and runs the registered actions that match them. Each touch
 * handler updates the highlight and the inside flag, calls the subclass tracking hooks when
 * tracking began, then sends one event. A disabled control passes the touch on to View instead.
 * The state setters redraw and call stateDidChange, and state() combines the flags into bits.
 */
#include "kit/ui/Control.h"

#include "kit/base/MainThread.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/Touch.h"

#include <algorithm>

namespace kit {

Control::Control(const Rect& frame)
    : View(frame)
{
}

void Control::addAction(ControlEvent events, Action action)
{
    KIT_ASSERT_MAIN_THREAD();
    // Actions are held by shared_ptr, so the list copy in sendActions shares them rather than
    // copying each function.
    m_targets.push_back({ events, std::make_shared<Action>(std::move(action)) });
}

void Control::removeAllActions()
{
    m_targets.clear();
}

void Control::sendActions(ControlEvent event)
{
    KIT_ASSERT_MAIN_THREAD();
    // Keeps the control alive if an action drops the last outside reference to it.
    auto keep = weak_from_this().lock();
    // Iterates a copy, so actions that add or remove actions do not disturb the loop; actions
    // removed during dispatch still run this time.
    auto targets = m_targets;
    for (const auto& target : targets)
        if ((target.events & event) && *target.action)
            (*target.action)(*this);
}

bool Control::activate()
{
    if (!isEnabled() || !isUserInteractionEnabled())
        return false;
    sendActions(ControlEvent::TouchUpInside);
    return true;
}

bool Control::hasActions(ControlEvent events) const
{
    return std::any_of(m_targets.begin(), m_targets.end(),
        [events](const Target& target) { return target.events & events; });
}

void Control::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Disabling drops the highlight, so a control disabled mid-touch does not stay pressed.
    if (!enabled)
        m_highlighted = false;
    setNeedsDisplay();
    stateDidChange();
}

void Control::setSelected(bool selected)
{
    m_selected = selected;
    setNeedsDisplay();
    stateDidChange();
}

void Control::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
    stateDidChange();
}

ControlState Control::state() const
{
    auto state = ControlState::Normal;
    if (m_highlighted)
        state = state | ControlState::Highlighted;
    if (!m_enabled)
        state = state | ControlState::Disabled;
    if (m_selected)
        state = state | ControlState::Selected;
    return state;
}

// A button's tap wins over the tap recognizers of its superviews.
bool Control::blocksAncestorGesture(const GestureRecognizer& recognizer) const
{
    // Applies only to tap recognizers and only while enabled; other gestures still reach
    // ancestors.
    return m_enabled && dynamic_cast<const TapGestureRecognizer*>(&recognizer) != nullptr;
}

bool Control::isInsideTrackingArea(const Touch& touch) const
{
    // A negative inset grows the bounds by 70 points on each side, so a 44x44 button tracks
    // touches within a 184x184 area.
    return bounds().insetBy(-kTrackingMargin, -kTrackingMargin).contains(touch.locationIn(*this));
}

void Control::touchBegan(const Touch& touch)
{
    if (!m_enabled)
        return View::touchBegan(touch);
    auto keep = shared_from_this();
    m_touchInside = true;
    // The highlight and TouchDown happen even when beginTracking returns false; only the later
    // hooks depend on it.
    m_tracking = beginTracking(touch);
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
}

void Control::touchMoved(const Touch& touch)
{
    if (!m_enabled)
        return View::touchMoved(touch);
    auto keep = shared_from_this();
    m_touchInside = isInsideTrackingArea(touch);
    // Redraws only when the finger crosses the tracking edge, but a drag event is sent on every
    // move.
    if (m_highlighted != m_touchInside)
        setHighlighted(m_touchInside);
    if (m_tracking)
        continueTracking(touch);
    sendActions(m_touchInside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
}

void Control::touchEnded(const Touch& touch)
{
    if (!m_enabled)
        return View::touchEnded(touch);
    auto keep = shared_from_this();
    m_touchInside = isInsideTrackingArea(touch);
    if (m_tracking)
        endTracking(touch);
    m_tracking = false;
    setHighlighted(false);
    // Inside-ness is measured where the finger lifts, so a finger dragged out and back in still
    // sends TouchUpInside.
    sendActions(m_touchInside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
    m_touchInside = false;
}

void Control::touchCancelled(const Touch& touch)
{
    if (!m_enabled)
        return View::touchCancelled(touch);
    auto keep = shared_from_this();
    if (m_tracking)
        cancelTracking();
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel);
}

void Control::automationProperties(AutomationProperties& properties) const
{
    properties.emplace_back("enabled", m_enabled ? "1" : "0");
    properties.emplace_back("selected", m_selected ? "1" : "0");
}

} // namespace kit

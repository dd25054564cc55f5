#pragma once

#include "kit/ui/View.h"

#include <functional>
#include <vector>

namespace kit {

enum class ControlEvent : unsigned {
    TouchDown = 1 << 0,
    TouchDragInside = 1 << 2,
    TouchDragOutside = 1 << 3,
    TouchUpInside = 1 << 6,
    TouchUpOutside = 1 << 7,
    TouchCancel = 1 << 8,
    ValueChanged = 1 << 12,
    EditingDidBegin = 1 << 16,
    EditingChanged = 1 << 17,
    EditingDidEnd = 1 << 18,
    EditingDidEndOnExit = 1 << 19,
    AllEditingEvents = 0xF << 16,
};
constexpr ControlEvent operator|(ControlEvent a, ControlEvent b)
{
    return static_cast<ControlEvent>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool operator&(ControlEvent a, ControlEvent b)
{
    return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

// A control's state: normal, or any mix of highlighted, disabled and selected.
enum class ControlState : unsigned { Normal = 0, Highlighted = 1 << 0, Disabled = 1 << 1, Selected = 1 << 2 };
constexpr ControlState operator|(ControlState a, ControlState b)
{
    return static_cast<ControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool operator&(ControlState a, ControlState b)
{
    return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

// A view that tracks a touch and sends actions for the events of its tracking (target-action):
// touch down, drags in and out, touch up inside or outside (a finger lifted within 70 points
// of the control counts as inside), touch cancel, and value changed for valued controls. A
// disabled control takes no part in the touch, which goes on to its superview.
class Control : public View {
public:
    using Action = std::function<void(Control&)>;

    explicit Control(const Rect& frame = {});

    // Runs `action` for each of `events`; actions run in the order they were added.
    void addAction(ControlEvent events, Action action);
    void removeAllActions();
    void sendActions(ControlEvent event);
    // Whether an action waits for any of `events`.
    bool hasActions(ControlEvent events) const;
    // What a tap on the control does (its touch-up-inside actions), from a key: only while it is
    // enabled and takes touches. False when it did nothing.
    bool activate();

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    ControlState state() const;
    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    bool blocksAncestorGesture(const GestureRecognizer& recognizer) const override;
    void automationProperties(AutomationProperties& properties) const override;

    static constexpr double kTrackingMargin = 70;

protected:
    // Tracking hooks for subclasses; beginTracking returns whether the control follows the touch.
    virtual bool beginTracking(const Touch&) { return true; }
    virtual void continueTracking(const Touch&) { }
    virtual void endTracking(const Touch&) { }
    virtual void cancelTracking() { }
    // Called after enabled, selected or highlighted changes.
    virtual void stateDidChange() { }

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

private:
    bool isInsideTrackingArea(const Touch& touch) const;

    struct Target {
        ControlEvent events;
        std::shared_ptr<Action> action;
    };
    std::vector<Target> m_targets;
    bool m_enabled { true };
    bool m_selected { false };
    bool m_highlighted { false };
    bool m_tracking { false };
    bool m_touchInside { false };
};

} // namespace kit

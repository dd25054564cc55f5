#pragma once

#include "kit/ui/Geometry.h"
#include "kit/ui/Touch.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit {

class View;

// Turns the touches of a view (and of the views inside it) into a gesture. Discrete gestures
// (a tap) go from possible to ended or failed; continuous ones (a pan) through began, changed
// and ended or cancelled. `onAction` runs on recognition and on every later state change of a
// continuous gesture. Only one recognizer wins a touch: when it begins, the others fail, and
// the view under the finger gets its touch cancelled (unless cancelsTouchesInView is off).
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };

    virtual ~GestureRecognizer() = default;

    std::function<void(GestureRecognizer&)> onAction;
    // Asked when the gesture is about to begin; false makes it fail.
    std::function<bool(GestureRecognizer&)> shouldBegin;

    State state() const { return m_state; }
    std::shared_ptr<View> view() const { return m_view.lock(); }

    bool isEnabled() const { return m_enabled; }
    // Disabling cancels a gesture under way.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }

    // This recognizer waits for `other` to fail before it recognizes, and fails when `other`
    // succeeds (a single tap that waits for a double tap).
    void requireToFail(const std::shared_ptr<GestureRecognizer>& other);

    // Where the finger is (or last was), in `view`'s coordinates (nullptr: the window's).
    Point locationInView(const View* view) const;

protected:
    GestureRecognizer() = default;

    virtual void touchBegan(const Touch&) { }
    virtual void touchMoved(const Touch&) { }
    virtual void touchEnded(const Touch&) { }
    virtual void touchCancelled(const Touch&) { }
    // Back to possible, ready for the next gesture.
    virtual void reset() { }

    // Asks for a new state; the dispatcher may hold a recognition back or turn it into a
    // failure (see requireToFail, shouldBegin).
    void setState(State state);
    const Touch& lastTouch() const { return m_lastTouch; }

private:
    friend class View;
    friend class TouchDispatcher;

    std::weak_ptr<View> m_view;
    State m_state { State::Possible };
    // A recognition held back until the recognizers it requires have failed.
    std::optional<State> m_pendingState;
    bool m_enabled { true };
    bool m_cancelsTouchesInView { true };
    std::vector<std::weak_ptr<GestureRecognizer>> m_requiredToFail;
    Touch m_lastTouch;
};

} // namespace kit

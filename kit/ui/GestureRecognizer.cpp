/*
 * State requests and disabling are handed to the shared TouchDispatcher rather than applied here,
 * and locations are converted from window coordinates.
 */
#include "kit/ui/GestureRecognizer.h"

#include "kit/ui/TouchDispatcher.h"
#include "kit/ui/View.h"

namespace kit {

void GestureRecognizer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Only a change to disabled is reported to the dispatcher.
    if (!enabled)
        TouchDispatcher::shared().recognizerDisabled(*this);
}

void GestureRecognizer::requireToFail(const std::shared_ptr<GestureRecognizer>& other)
{
    // Null and self are ignored; the list holds weak references, so it does not keep other alive.
    if (other && other.get() != this)
        m_requiredToFail.push_back(other);
}

Point GestureRecognizer::locationInView(const View* view) const
{
    return view ? view->convertFromWindow(m_lastTouch.locationInWindow) : m_lastTouch.locationInWindow;
}

void GestureRecognizer::setState(State state)
{
    TouchDispatcher::shared().requestState(*this, state);
}

} // namespace kit

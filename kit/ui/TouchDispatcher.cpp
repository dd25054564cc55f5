/*
 * Routes one touch at a time to the enabled gesture recognizers on the hit view's superview chain
 * and then to the hit view, and decides which recognizer wins. m_participants holds the
 * recognizers in play, including ones from an earlier touch still waiting; m_touch holds the
 * current touch, its view, two flags (finger down, view still receiving) and its recognizer path.
 * Recognizers report through requestState; tryRecognize checks shouldBegin, any other active
 * recognizer and those required to fail, and commit then fails the other undecided ones, may
 * cancel the view's touch and fires the action. Once the finger is up, cleanUp returns finished
 * recognizers to Possible and drops them.
 */
#include "kit/ui/TouchDispatcher.h"

#include "kit/base/MainThread.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"
#include "kit/ui/View.h"

#include <algorithm>

namespace kit {

namespace {

// Began or Changed: a continuous gesture under way.
bool isActive(GestureRecognizer::State state)
{
    return state == GestureRecognizer::State::Began || state == GestureRecognizer::State::Changed;
}

// The three states a recognizer does not leave until cleanUp.
bool isFinished(GestureRecognizer::State state)
{
    return state == GestureRecognizer::State::Ended || state == GestureRecognizer::State::Cancelled
        || state == GestureRecognizer::State::Failed;
}

} // namespace

TouchDispatcher& TouchDispatcher::shared()
{
    KIT_ASSERT_MAIN_THREAD();
    // Like the animator: recognizers may go at any time, also after static destruction began.
    static NeverDestroyed<TouchDispatcher> dispatcher;
    // Registers reset for the Objects stage once, on the first call.
    static TouchDispatcher& tracked = ProcessState::track(*dispatcher, ProcessState::Stage::Objects,
        &TouchDispatcher::reset);
    return tracked;
}

std::vector<std::shared_ptr<GestureRecognizer>> TouchDispatcher::recognizersOnPath(
    const std::shared_ptr<View>& hitView) const
{
    std::vector<std::shared_ptr<GestureRecognizer>> path;
    // Walks from the hit view up, so the hit view's recognizers come first and delivery follows
    // this order.
    for (auto view = hitView; view; view = view->superview()) {
        for (const auto& recognizer : view->gestureRecognizers()) {
            if (!recognizer->isEnabled())
                continue;
            // The hit view can keep an ancestor's recognizer out; its own recognizers are never
            // blocked.
            if (view != hitView && hitView->blocksAncestorGesture(*recognizer))
                continue;
            path.push_back(recognizer);
        }
    }
    return path;
}

bool TouchDispatcher::isParticipant(const GestureRecognizer& recognizer) const
{
    return std::any_of(m_participants.begin(), m_participants.end(),
        [&](const auto& p) { return p.get() == &recognizer; });
}

bool TouchDispatcher::isUndecided(const GestureRecognizer& recognizer) const
{
    return isParticipant(recognizer) && recognizer.m_state == State::Possible;
}

void TouchDispatcher::touchBegan(const Touch& touch, const std::shared_ptr<View>& hitView)
{
    // Only one touch is tracked: a new one cancels the old one first.
    if (isTouchDown())
        touchCancelled(m_touch->touch);
    // With no hit view the path is empty and no view gets the touch.
    auto path = hitView ? recognizersOnPath(hitView) : std::vector<std::shared_ptr<GestureRecognizer>> {};
    // A recognizer still waiting from an earlier touch fails when this touch is not for it.
    auto participants = m_participants;
    for (auto& participant : participants)
        if (participant->m_state == State::Possible && std::find(path.begin(), path.end(), participant) == path.end())
            fail(*participant);
    // The old touch is no longer down here, so finished recognizers leave play before the new ones
    // join.
    cleanUp();
    // A waiting recognizer that is also on the new path stays in the list once.
    for (auto& recognizer : path)
        if (!isParticipant(*recognizer))
            m_participants.push_back(recognizer);
    m_touch = TrackedTouch { touch, hitView, true, true, path };
    // Recognizers see the touch first; one that commits and cancels touches in the view clears the
    // view flag, so the view never gets touchBegan.
    deliver(touch, &GestureRecognizer::touchBegan);
    // Checked again because delivery can change or clear the tracked touch.
    if (m_touch && m_touch->viewReceives && hitView)
        hitView->touchBegan(touch);
}

void TouchDispatcher::touchMoved(const Touch& touch)
{
    follow(touch, &GestureRecognizer::touchMoved, &View::touchMoved, false);
}

void TouchDispatcher::touchEnded(const Touch& touch)
{
    follow(touch, &GestureRecognizer::touchEnded, &View::touchEnded, true);
}

void TouchDispatcher::touchCancelled(const Touch& touch)
{
    follow(touch, &GestureRecognizer::touchCancelled, &View::touchCancelled, true);
}

// The phases after the first reach the recognizers, then the view the touch began in (wherever
// the finger is now); a recognizer may have ended the touch for the view meanwhile.
void TouchDispatcher::follow(const Touch& incoming, void (GestureRecognizer::*toRecognizers)(const Touch&),
    void (View::*toView)(const Touch&), bool lifts)
{
    if (!isTouchDown())
        return;
    // Later phases carry the view the touch began in, wherever the finger is now.
    Touch touch = incoming;
    touch.view = m_touch->view;
    // Stored so a cancellation later can repeat the last location.
    m_touch->touch = touch;
    deliver(touch, toRecognizers);
    // Delivery can clear the tracked touch, ending the phase here.
    if (!m_touch)
        return;
    // The finger counts as up before the view hears of it, so the cleanUp after can run.
    if (lifts)
        m_touch->down = false;
    if (m_touch->viewReceives)
        if (auto view = m_touch->view.lock())
            ((*view).*toView)(touch);
    if (lifts)
        cleanUp();
}

void TouchDispatcher::deliver(const Touch& touch, void (GestureRecognizer::*handler)(const Touch&))
{
    // Copied because handlers can change the path or the participants.
    auto recognizers = m_touch->recognizers;
    for (auto& recognizer : recognizers) {
        // Skips recognizers that have finished, are waiting on another's failure or have left
        // their view.
        if (isFinished(recognizer->m_state) || recognizer->m_pendingState || !recognizer->view())
            continue;
        recognizer->m_lastTouch = touch;
        ((*recognizer).*handler)(touch);
    }
}

void TouchDispatcher::requestState(GestureRecognizer& recognizer, State state)
{
    // Held so an action that drops the last other reference does not free the recognizer mid-call.
    auto keep = recognizer.shared_from_this();
    State from = recognizer.m_state;
    // Finished recognizers and those already waiting ignore further requests.
    if (isFinished(from) || recognizer.m_pendingState)
        return;
    // From Possible, Failed or Cancelled fails it, Began (continuous) or Ended (discrete) tries to
    // recognize, and Changed or Possible is ignored.
    if (from == State::Possible) {
        if (state == State::Failed || state == State::Cancelled)
            fail(recognizer);
        else if (state == State::Began || state == State::Ended)
            tryRecognize(recognizer, state);
        return;
    }
    // Began or changed: a continuous gesture under way.
    if (state == State::Began || state == State::Possible)
        return;
    // While active, Failed is reported as Cancelled; Changed fires each time, and Ended or
    // Cancelled fire and then clean up.
    recognizer.m_state = state == State::Failed ? State::Cancelled : state;
    fire(recognizer);
    if (isFinished(recognizer.m_state))
        cleanUp();
}

void TouchDispatcher::tryRecognize(GestureRecognizer& recognizer, State state)
{
    // The recognizer's own veto fails it.
    if (recognizer.shouldBegin && !recognizer.shouldBegin(recognizer))
        return fail(recognizer);
    // Only one recognizer may be active at a time.
    bool anotherActive = std::any_of(m_participants.begin(), m_participants.end(),
        [&](const auto& p) { return p.get() != &recognizer && isActive(p->m_state); });
    if (anotherActive)
        return fail(recognizer);
    // A tap that requires a double tap to fail waits while the double tap is undecided; if that
    // fails, resolveWaiting tries the tap again; if it succeeds, commit fails the waiting tap. A
    // required recognizer not in play does not hold this one back.
    for (const auto& weak : recognizer.m_requiredToFail) {
        auto required = weak.lock();
        if (!required)
            continue;
        if (isUndecided(*required)) {
            recognizer.m_pendingState = state;
            return;
        }
        // A required recognizer in play that is active or has ended fails this one.
        if (isParticipant(*required) && required->m_state != State::Failed)
            return fail(recognizer);
    }
    commit(recognizer, state);
}

void TouchDispatcher::commit(GestureRecognizer& recognizer, State state)
{
    recognizer.m_pendingState.reset();
    recognizer.m_state = state;
    // Every other undecided recognizer fails, waiting ones included, and may release their own
    // waiters.
    auto participants = m_participants;
    for (auto& other : participants)
        if (other.get() != &recognizer && other->m_state == State::Possible)
            fail(*other);
    // The view hears its touch cancelled before the action runs.
    if (recognizer.m_cancelsTouchesInView)
        cancelTouchesInView();
    fire(recognizer);
    if (isFinished(recognizer.m_state))
        cleanUp();
}

void TouchDispatcher::fail(GestureRecognizer& recognizer)
{
    recognizer.m_pendingState.reset();
    recognizer.m_state = State::Failed;
    // Recognizers that were waiting on this one may now go ahead.
    resolveWaiting();
    cleanUp();
}

// Recognitions held back for a recognizer that has now failed (or succeeded) go ahead (or fail).
void TouchDispatcher::resolveWaiting()
{
    auto participants = m_participants;
    for (auto& waiting : participants) {
        // Only undecided recognizers that hold back a recognition are considered.
        if (!waiting->m_pendingState || waiting->m_state != State::Possible)
            continue;
        bool stillWaiting = std::any_of(waiting->m_requiredToFail.begin(), waiting->m_requiredToFail.end(),
            [&](const auto& weak) {
                auto required = weak.lock();
                return required && isUndecided(*required);
            });
        if (stillWaiting)
            continue;
        State state = *waiting->m_pendingState;
        waiting->m_pendingState.reset();
        // tryRecognize may fail or commit and so re-enter this method; the copied list keeps this
        // loop's iteration intact.
        tryRecognize(*waiting, state);
    }
}

void TouchDispatcher::fire(GestureRecognizer& recognizer)
{
    auto keep = recognizer.shared_from_this();
    if (recognizer.onAction)
        recognizer.onAction(recognizer);
}

void TouchDispatcher::cancelTouchesInView()
{
    // Happens at most once per touch: with the flag cleared, later phases skip the view.
    if (!isTouchDown() || !m_touch->viewReceives)
        return;
    m_touch->viewReceives = false;
    if (auto view = m_touch->view.lock()) {
        Touch cancelled = m_touch->touch;
        // The last stored touch, repeated with the Cancelled phase.
        cancelled.phase = TouchPhase::Cancelled;
        view->touchCancelled(cancelled);
    }
}

// Once the finger is up, finished recognizers go back to possible and leave play; the ones
// still waiting (for a second tap, or for another to fail) stay.
void TouchDispatcher::cleanUp()
{
    // While the finger is down, finished recognizers stay finished and are skipped by deliver.
    if (isTouchDown())
        return;
    auto participants = m_participants;
    for (auto& recognizer : participants) {
        // A recognizer whose view is gone or that is disabled leaves play even if it has not
        // finished.
        bool gone = !recognizer->view() || !recognizer->m_enabled;
        if (!isFinished(recognizer->m_state) && !gone)
            continue;
        std::erase(m_participants, recognizer);
        recognizer->m_state = State::Possible;
        recognizer->m_pendingState.reset();
        // Called after the state is back to Possible.
        recognizer->reset();
    }
}

void TouchDispatcher::recognizerDisabled(GestureRecognizer& recognizer)
{
    if (!isParticipant(recognizer))
        return;
    // An active recognizer is cancelled with its action fired; an undecided one fails and releases
    // any waiters.
    if (isActive(recognizer.m_state)) {
        recognizer.m_state = State::Cancelled;
        fire(recognizer);
    } else if (recognizer.m_state == State::Possible) {
        recognizer.m_pendingState.reset();
        recognizer.m_state = State::Failed;
        resolveWaiting();
    }
    cleanUp();
}

void TouchDispatcher::reset()
{
    // Leaves play at once without firing actions or telling the view, and drops the tracked touch.
    for (auto& recognizer : m_participants) {
        recognizer->m_state = State::Possible;
        recognizer->m_pendingState.reset();
        recognizer->reset();
    }
    m_participants.clear();
    m_touch.reset();
}

} // namespace kit

#pragma once

#include "kit/base/NeverDestroyed.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Touch.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit {

class View;

// Delivers the one finger's touches to the gesture recognizers on its path (the hit view and
// its ancestors, deepest first) and to the hit view, and settles which recognizer wins.
// Recognizers stay in play across touches while they wait (a double tap's second tap).
// Main thread only.
class TouchDispatcher {
public:
    static TouchDispatcher& shared();

    void touchBegan(const Touch& touch, const std::shared_ptr<View>& hitView);
    void touchMoved(const Touch& touch);
    void touchEnded(const Touch& touch);
    void touchCancelled(const Touch& touch);
    bool isTouchDown() const { return m_touch && m_touch->down; }

    // From recognizers.
    void requestState(GestureRecognizer& recognizer, GestureRecognizer::State state);
    void recognizerDisabled(GestureRecognizer& recognizer);

    // Forgets the touch and every recognizer in play (tests, between cases).
    void reset();

private:
    using State = GestureRecognizer::State;
    struct TrackedTouch {
        Touch touch;
        std::weak_ptr<View> view;
        bool viewReceives { true };
        bool down { true };
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    };

    friend class NeverDestroyed<TouchDispatcher>;
    TouchDispatcher() = default;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizersOnPath(const std::shared_ptr<View>& hitView) const;
    bool isParticipant(const GestureRecognizer& recognizer) const;
    bool isUndecided(const GestureRecognizer& recognizer) const;
    // A later phase of the touch under way; `lifts` for the phases that end it.
    void follow(const Touch& touch, void (GestureRecognizer::*toRecognizers)(const Touch&),
        void (View::*toView)(const Touch&), bool lifts);
    void deliver(const Touch& touch, void (GestureRecognizer::*handler)(const Touch&));
    void tryRecognize(GestureRecognizer& recognizer, State state);
    void commit(GestureRecognizer& recognizer, State state);
    void fail(GestureRecognizer& recognizer);
    void resolveWaiting();
    void fire(GestureRecognizer& recognizer);
    void cancelTouchesInView();
    void cleanUp();

    std::optional<TrackedTouch> m_touch;
    std::vector<std::shared_ptr<GestureRecognizer>> m_participants;
};

} // namespace kit

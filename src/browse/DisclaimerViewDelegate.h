#pragma once

namespace kit {
class Button;
}
class DisclaimerView;

// The page told which of the disclaimer's buttons was tapped. The overlay asks `answers` before each
// call and does nothing when the page does not answer.
class DisclaimerViewDelegate {
public:
    enum class Operation { RefuseClick, AgreeClick };

    virtual ~DisclaimerViewDelegate() = default;

    virtual bool answers(Operation) const { return false; }

    // The overlay and the tapped button. (Named with every part: the first alone is the class name.)
    virtual void DisclaimerViewWithRefuseClick(DisclaimerView&, kit::Button&) { }
    virtual void DisclaimerViewWithAgreeClick(DisclaimerView&, kit::Button&) { }
};

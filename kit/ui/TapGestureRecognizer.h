#pragma once

#include "kit/ui/GestureRecognizer.h"

namespace kit {

// Recognizes one or more taps in a row. A tap is a touch that lifts within a few points of where
// it went down; the next tap of a series must start soon after the last one lifted.
class TapGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<TapGestureRecognizer> make(int numberOfTapsRequired = 1);

    int numberOfTapsRequired() const { return m_numberOfTapsRequired; }
    void setNumberOfTapsRequired(int taps);

    static constexpr double kAllowableMovement = 10;
    static constexpr double kMaximumIntervalBetweenTaps = 0.35;

protected:
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;
    void reset() override;

private:
    int m_numberOfTapsRequired { 1 };
    int m_taps { 0 };
    Point m_downLocation;
    // Tells the wait for the next tap of this series from the waits of earlier ones.
    int m_series { 0 };
};

} // namespace kit

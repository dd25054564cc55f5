#pragma once

#include "kit/ui/View.h"

#include <functional>
#include <memory>

namespace kit {

// A ring that fills clockwise from the top as the progress goes from 0 to 1, drawn in the tint
// colour over a faint track, inside an optional border circle, around a central view (a
// percentage, say). With fill-on-touch, a finger on the ring fills its inside until it lifts.
// Both changes are reported, so the central view can follow them.
class CircularProgressView : public View {
public:
    static std::shared_ptr<CircularProgressView> make(const Rect& frame = {});
    explicit CircularProgressView(const Rect& frame = {});

    double progress() const { return m_progress; }
    // Clamped to 0-1 (a value that is not a number reads as 0); a change is reported.
    void setProgress(double progress);
    // The border circle around the ring (0: none).
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    // The thickness of the ring.
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    // Centred in the ring at its own size.
    const std::shared_ptr<View>& centralView() const { return m_centralView; }
    void setCentralView(std::shared_ptr<View> view);

    bool fillsOnTouch() const { return m_fillOnTouch; }
    void setFillOnTouch(bool fills) { m_fillOnTouch = fills; }
    bool isFilled() const { return m_filled; }
    // Animated, the fill fades in or out over kFillDuration; a change is reported.
    void setFilled(bool filled, bool animated = false);

    std::function<void(CircularProgressView&, double progress)> onProgressChange;
    std::function<void(CircularProgressView&, bool filled, bool animated)> onFillChange;

    void automationProperties(AutomationProperties& properties) const override;

    static constexpr double kFillDuration = 0.3;

protected:
    void layoutSubviews() override;
    void draw(Painter& painter) override;
    void tintColorDidChange() override;
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

private:
    double outerRadius() const;
    double ringRadius() const;

    double m_progress { 0 };
    double m_borderWidth { 1 };
    double m_lineWidth { 4 };
    bool m_fillOnTouch { false };
    bool m_filled { false };
    std::shared_ptr<View> m_fillView;
    std::shared_ptr<View> m_centralView;
};

} // namespace kit

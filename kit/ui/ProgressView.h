#pragma once

#include "kit/ui/View.h"

#include <memory>

namespace kit {

// A thin horizontal bar that fills from the left with a value from 0 to 1 (clamped; NaN is 0).
class ProgressView : public View {
public:
    static std::shared_ptr<ProgressView> make(const Rect& frame = {});
    explicit ProgressView(const Rect& frame = {});

    double progress() const { return m_progress; }
    void setProgress(double progress);

    // The filled part; the tint colour unless set.
    Color progressTintColor() const;
    void setProgressTintColor(std::optional<Color> color);
    const Color& trackTintColor() const { return m_trackTintColor; }
    void setTrackTintColor(const Color& color);

    void automationProperties(AutomationProperties& properties) const override;

    // The bar's height, drawn across the middle of a taller view.
    static constexpr double kBarHeight = 2;

protected:
    void draw(Painter& painter) override;

private:
    double m_progress { 0 };
    std::optional<Color> m_progressTintColor;
    Color m_trackTintColor { Color::rgb(183, 183, 183) };
};

} // namespace kit

#pragma once

#include "kit/ui/Control.h"

namespace kit {

// An on/off switch: a tap flips it and sends value changed; setting it from code sends nothing.
class Switch : public Control {
public:
    static constexpr Size kSize { 51, 31 };

    static std::shared_ptr<Switch> make(Point origin = {});
    explicit Switch(Point origin = {});

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    const Color& onTintColor() const { return m_onTintColor; }
    void setOnTintColor(const Color& color);

    bool blocksAncestorGesture(const GestureRecognizer& recognizer) const override;
    void automationProperties(AutomationProperties& properties) const override;

protected:
    void endTracking(const Touch& touch) override;
    void layoutSubviews() override;

private:
    void applyLook();

    bool m_on { false };
    Color m_onTintColor { Color::rgb(76, 217, 100) };
    std::shared_ptr<View> m_track;
    std::shared_ptr<View> m_knob;
};

} // namespace kit

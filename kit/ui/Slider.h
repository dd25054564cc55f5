#pragma once

#include "kit/ui/Control.h"
#include "kit/ui/Image.h"

#include <map>

namespace kit {

// A value between a minimum and a maximum (0 and 1 unless set), shown as a thumb on a track.
// A drag that starts on the thumb moves it and sends value changed as the value changes
// (continuous) or once at the end; setting the value from code sends nothing.
class Slider : public Control {
public:
    static std::shared_ptr<Slider> make(const Rect& frame = {});
    explicit Slider(const Rect& frame = {});

    double value() const { return m_value; }
    // Clamped to the range; sends nothing.
    void setValue(double value);
    double minimumValue() const { return m_minimumValue; }
    double maximumValue() const { return m_maximumValue; }
    void setRange(double minimum, double maximum);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }

    // Left of the thumb; the tint colour unless set.
    Color minimumTrackTintColor() const;
    void setMinimumTrackTintColor(std::optional<Color> color);
    const Color& maximumTrackTintColor() const { return m_maximumTrackTintColor; }
    void setMaximumTrackTintColor(const Color& color);
    void setThumbImage(const Image& image, ControlState state = ControlState::Normal);
    Image thumbImage(ControlState state = ControlState::Normal) const;
    Image currentThumbImage() const;

    Rect trackRect() const;
    Rect thumbRect() const;

    bool blocksAncestorGesture(const GestureRecognizer& recognizer) const override;
    void automationProperties(AutomationProperties& properties) const override;

protected:
    bool beginTracking(const Touch& touch) override;
    void continueTracking(const Touch& touch) override;
    void endTracking(const Touch& touch) override;
    void draw(Painter& painter) override;

private:
    Size thumbSize() const;

    double m_value { 0 };
    double m_minimumValue { 0 };
    double m_maximumValue { 1 };
    bool m_continuous { true };
    std::optional<Color> m_minimumTrackTintColor;
    Color m_maximumTrackTintColor { Color::rgb(183, 183, 183) };
    std::map<ControlState, Image> m_thumbImages;
    // Where on the thumb the finger holds it, so the thumb does not jump under the finger.
    double m_grabOffset { 0 };
    double m_valueAtTouchDown { 0 };
};

} // namespace kit

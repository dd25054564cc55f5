/*
 * An on/off control made of two subviews that take no touches: a rounded track and a white,
 * shadowed knob. applyLook sets their frames, corners and colours from the state, the tint and the
 * bounds; it runs on construction, on each state or tint change, and on each layout. A touch that
 * ends within the bounds plus the tracking margin flips the switch, animated, and sends value
 * changed.
 */
#include "kit/ui/Switch.h"

#include "kit/ui/Touch.h"

namespace kit {

namespace {

constexpr double kKnobInset = 2;
constexpr double kFlipDuration = 0.25;

} // namespace

std::shared_ptr<Switch> Switch::make(Point origin)
{
    return std::make_shared<Switch>(origin);
}

Switch::Switch(Point origin)
    : Control({ origin, kSize })
    , m_track(View::make())
    , m_knob(View::make())
{
    // Touches pass through both subviews to the switch itself.
    m_track->setUserInteractionEnabled(false);
    m_track->layer().setBorderWidth(1.5);
    m_knob->setUserInteractionEnabled(false);
    m_knob->setBackgroundColor(Color::whiteColor());
    m_knob->layer().setShadowOpacity(0.2);
    m_knob->layer().setShadowRadius(1.5);
    m_knob->layer().setShadowOffset({ 0, 1.5 });
    addSubview(m_track);
    addSubview(m_knob);
    applyLook();
}

void Switch::setOn(bool on, bool animated)
{
    m_on = on;
    if (animated)
        View::animate(kFlipDuration, [this] { applyLook(); });
    else
        applyLook();
}

void Switch::setOnTintColor(const Color& color)
{
    m_onTintColor = color;
    applyLook();
}

bool Switch::blocksAncestorGesture(const GestureRecognizer&) const
{
    return isEnabled();
}

void Switch::endTracking(const Touch& touch)
{
    // Lifting the finger outside the grown bounds cancels the flip and sends nothing.
    if (!bounds().insetBy(-kTrackingMargin, -kTrackingMargin).contains(touch.locationIn(*this)))
        return;
    setOn(!m_on, true);
    sendActions(ControlEvent::ValueChanged);
}

void Switch::layoutSubviews()
{
    applyLook();
}

void Switch::applyLook()
{
    const Rect& b = bounds();
    double radius = b.height() / 2;
    m_track->setFrame(b);
    m_track->layer().setCornerRadius(radius);
    m_track->setBackgroundColor(m_on ? m_onTintColor : Color::whiteColor());
    m_track->layer().setBorderColor(m_on ? m_onTintColor : Color::grayLevel(0.9));
    // At kSize the knob is 31 - 4 = 27 square.
    double side = b.height() - 2 * kKnobInset;
    // With bounds at the origin, off puts the knob at x 2, on at 51 - 2 - 27 = 22.
    double x = m_on ? b.maxX() - kKnobInset - side : b.minX() + kKnobInset;
    m_knob->setFrame({ x, b.minY() + kKnobInset, side, side });
    m_knob->layer().setCornerRadius(side / 2);
}

void Switch::automationProperties(AutomationProperties& properties) const
{
    properties.emplace_back("on", m_on ? "1" : "0");
    Control::automationProperties(properties);
}

} // namespace kit

/*
 * A horizontal slider: the value stays within the range, and the thumb sits along the track at the
 * value's fraction of that range. A drag reverses this: beginTracking accepts a touch only near
 * the thumb and records where the finger holds it and the value at touch down; continueTracking
 * turns the finger's x back into a value and sends value changed at once when continuous;
 * endTracking applies the last position and, when not continuous, sends one change if the value
 * moved. thumbRect, the drag and drawing share thumbSize, taken from the state's image or a
 * default square.
 */
#include "kit/ui/Slider.h"

#include "kit/ui/Painter.h"
#include "kit/ui/Touch.h"

#include <algorithm>
#include <sstream>

namespace kit {

namespace {

constexpr double kDefaultThumbSide = 28;
constexpr double kTrackHeight = 2;
// How far beside the thumb a touch still grabs it.
constexpr double kThumbGrabMargin = 10;

} // namespace

std::shared_ptr<Slider> Slider::make(const Rect& frame)
{
    return std::make_shared<Slider>(frame);
}

Slider::Slider(const Rect& frame)
    : Control(frame)
{
}

void Slider::setValue(double value)
{
    // The upper bound is never below the minimum, so the clamp is well formed. Range 0 to 10:
    // setValue(12) gives 10, setValue(-1) gives 0.
    m_value = std::clamp(value, m_minimumValue, std::max(m_minimumValue, m_maximumValue));
    setNeedsDisplay();
}

void Slider::setRange(double minimum, double maximum)
{
    m_minimumValue = minimum;
    // A maximum below the minimum collapses the range to the minimum; the current value is then
    // clamped into the new range.
    m_maximumValue = std::max(minimum, maximum);
    setValue(m_value);
}

Color Slider::minimumTrackTintColor() const
{
    // An unset colour follows tintColor() at each call, so a later tint change shows.
    return m_minimumTrackTintColor.value_or(tintColor());
}

void Slider::setMinimumTrackTintColor(std::optional<Color> color)
{
    m_minimumTrackTintColor = color;
    setNeedsDisplay();
}

void Slider::setMaximumTrackTintColor(const Color& color)
{
    m_maximumTrackTintColor = color;
    setNeedsDisplay();
}

void Slider::setThumbImage(const Image& image, ControlState state)
{
    m_thumbImages[state] = image;
    setNeedsDisplay();
}

Image Slider::thumbImage(ControlState state) const
{
    if (auto it = m_thumbImages.find(state); it != m_thumbImages.end())
        return it->second;
    // A state without its own image falls back to Normal's, then to an empty image, which means
    // the default drawn thumb.
    if (auto it = m_thumbImages.find(ControlState::Normal); it != m_thumbImages.end())
        return it->second;
    return {};
}

Image Slider::currentThumbImage() const
{
    return thumbImage(state());
}

Size Slider::thumbSize() const
{
    Image image = currentThumbImage();
    return image.isEmpty() ? Size { kDefaultThumbSide, kDefaultThumbSide } : image.size();
}

Rect Slider::trackRect() const
{
    const Rect& b = bounds();
    return { b.x(), b.midY() - kTrackHeight / 2, b.width(), kTrackHeight };
}

Rect Slider::thumbRect() const
{
    const Rect& b = bounds();
    Size thumb = thumbSize();
    double range = m_maximumValue - m_minimumValue;
    // An empty range puts the thumb at the left end instead of dividing by zero.
    double fraction = range > 0 ? (m_value - m_minimumValue) / range : 0;
    // How far the thumb's left edge moves: bounds 200 wide, thumb 28 gives 172; value 0.5 in 0 to
    // 1 puts it at b.x() + 86.
    double travel = std::max(0.0, b.width() - thumb.width);
    return { b.x() + travel * fraction, b.midY() - thumb.height / 2, thumb.width, thumb.height };
}

bool Slider::blocksAncestorGesture(const GestureRecognizer&) const
{
    return isEnabled();
}

bool Slider::beginTracking(const Touch& touch)
{
    Point location = touch.locationIn(*this);
    Rect thumb = thumbRect();
    // The negative inset grows the thumb 10 each way; a touch outside it is refused, so a touch on
    // the bare track moves nothing.
    if (!thumb.insetBy(-kThumbGrabMargin, -kThumbGrabMargin).contains(location))
        return false;
    m_grabOffset = location.x - thumb.midX();
    m_valueAtTouchDown = m_value;
    return true;
}

void Slider::continueTracking(const Touch& touch)
{
    const Rect& b = bounds();
    Size thumb = thumbSize();
    // A thumb as wide as the slider has nowhere to move.
    double travel = b.width() - thumb.width;
    if (travel <= 0)
        return;
    double centre = touch.locationIn(*this).x - m_grabOffset;
    // The inverse of thumbRect: finger at x 100, offset 0, bounds at 0 and 200 wide, thumb 28
    // gives (100 - 14) / 172 = 0.5.
    double fraction = std::clamp((centre - b.x() - thumb.width / 2) / travel, 0.0, 1.0);
    double value = m_minimumValue + fraction * (m_maximumValue - m_minimumValue);
    // An unchanged value neither redraws nor sends a duplicate event.
    if (value == m_value)
        return;
    setValue(value);
    if (m_continuous)
        sendActions(ControlEvent::ValueChanged);
}

void Slider::endTracking(const Touch& touch)
{
    continueTracking(touch);
    // Compares with the value at touch down, so a drag that ends where it began sends nothing.
    if (!m_continuous && m_value != m_valueAtTouchDown)
        sendActions(ControlEvent::ValueChanged);
}

void Slider::draw(Painter& painter)
{
    Rect track = trackRect();
    Rect thumb = thumbRect();
    // The track is split at the thumb's centre; the maximum part is painted first.
    Rect minimum { track.x(), track.y(), thumb.midX() - track.x(), track.height() };
    Rect maximum { thumb.midX(), track.y(), track.maxX() - thumb.midX(), track.height() };
    painter.fillRect(maximum, m_maximumTrackTintColor, kTrackHeight / 2);
    painter.fillRect(minimum, minimumTrackTintColor(), kTrackHeight / 2);
    Image image = currentThumbImage();
    if (!image.isEmpty()) {
        painter.drawImage(image, thumb);
        return;
    }
    // A faint shadow one point lower, drawn under the white thumb.
    painter.fillEllipse(thumb.offsetBy(0, 1), Color::blackColor().withAlpha(0.15));
    painter.fillEllipse(thumb, Color::whiteColor());
    Rect inner = thumb.insetBy(0.25, 0.25);
    painter.strokeRect(inner, Color::blackColor().withAlpha(0.12), 0.5, inner.width() / 2);
}

void Slider::automationProperties(AutomationProperties& properties) const
{
    // Written with the stream's default precision.
    std::ostringstream value;
    value << m_value;
    properties.emplace_back("value", value.str());
    if (auto thumb = currentThumbImage(); !thumb.name().empty())
        properties.emplace_back("image", thumb.name());
    Control::automationProperties(properties);
}

} // namespace kit

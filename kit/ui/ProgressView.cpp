/*
 * Holds a progress value in 0..1 and paints it as a track with a tinted fill from the left;
 * setters store a value and request a redraw.
 */
#include "kit/ui/ProgressView.h"

#include "kit/ui/Painter.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace kit {

std::shared_ptr<ProgressView> ProgressView::make(const Rect& frame)
{
    return std::make_shared<ProgressView>(frame);
}

ProgressView::ProgressView(const Rect& frame)
    : View(frame)
{
}

void ProgressView::setProgress(double progress)
{
    // NaN becomes 0 first: std::clamp passes NaN through, so the equality check below would never
    // match.
    progress = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    if (progress == m_progress)
        return;
    m_progress = progress;
    setNeedsDisplay();
}

Color ProgressView::progressTintColor() const
{
    return m_progressTintColor.value_or(tintColor());
}

void ProgressView::setProgressTintColor(std::optional<Color> color)
{
    m_progressTintColor = color;
    setNeedsDisplay();
}

void ProgressView::setTrackTintColor(const Color& color)
{
    m_trackTintColor = color;
    setNeedsDisplay();
}

void ProgressView::draw(Painter& painter)
{
    Rect area = bounds();
    double height = std::min(kBarHeight, area.height());
    // Centres the bar vertically: bounds 20 tall give height 2 at y + 9.
    Rect track { area.x(), area.y() + (area.height() - height) / 2, area.width(), height };
    painter.fillRect(track, m_trackTintColor);
    // Fill width is track width times progress: 0.25 on 200 points is 50.
    painter.fillRect({ track.x(), track.y(), track.width() * m_progress, height }, progressTintColor());
}

void ProgressView::automationProperties(AutomationProperties& properties) const
{
    std::ostringstream value;
    value << m_progress;
    properties.emplace_back("value", value.str());
    View::automationProperties(properties);
}

} // namespace kit

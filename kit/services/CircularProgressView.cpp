/*
 * Draws a progress ring and manages a fill disc and an optional central view inside it. The
 * setters store clamped values, then ask for a redraw or a layout. layoutSubviews sizes the fill
 * view to the ring's inner edge and centres the central view. draw strokes the border, track and
 * arc from the same radii. With fill-on-touch, touches toggle the fill instead of reaching View,
 * and both callbacks fire only after the new state is stored.
 */
#include "kit/services/CircularProgressView.h"

#include "kit/ui/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace kit {

namespace {

constexpr double kTrackAlpha = 0.25;
constexpr double kFillAlpha = 0.35;

} // namespace

std::shared_ptr<CircularProgressView> CircularProgressView::make(const Rect& frame)
{
    return std::make_shared<CircularProgressView>(frame);
}

CircularProgressView::CircularProgressView(const Rect& frame)
    : View(frame)
    , m_fillView(View::make())
{
    m_fillView->setUserInteractionEnabled(false);
    // The fill starts invisible; setFilled fades its alpha in or out rather than adding or
    // removing it.
    m_fillView->setAlpha(0);
    m_fillView->setBackgroundColor(tintColor().withAlpha(kFillAlpha));
    addSubview(m_fillView);
}

void CircularProgressView::setProgress(double progress)
{
    // NaN fails every comparison, so clamp alone would pass it through; it becomes 0 first.
    // Otherwise, 1.4 becomes 1 and -0.2 becomes 0.
    progress = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    if (progress == m_progress)
        return;
    m_progress = progress;
    setNeedsDisplay();
    // Holds a strong reference for the callback's duration, so the view outlives a callback that
    // drops its other owners.
    auto keep = weak_from_this().lock();
    if (onProgressChange)
        onProgressChange(*this, m_progress);
}

void CircularProgressView::setBorderWidth(double width)
{
    m_borderWidth = std::max(0.0, width);
    setNeedsLayout();
}

void CircularProgressView::setLineWidth(double width)
{
    m_lineWidth = std::max(0.0, width);
    setNeedsLayout();
}

void CircularProgressView::setCentralView(std::shared_ptr<View> view)
{
    // Setting the same view again does not remove it; it is only re-added and laid out.
    if (m_centralView && m_centralView != view)
        m_centralView->removeFromSuperview();
    m_centralView = std::move(view);
    if (m_centralView)
        addSubview(m_centralView);
    setNeedsLayout();
}

void CircularProgressView::setFilled(bool filled, bool animated)
{
    if (filled == m_filled)
        return;
    m_filled = filled;
    auto keep = weak_from_this().lock();
    View::animate(animated ? kFillDuration : 0, [&] { m_fillView->setAlpha(filled ? 1 : 0); });
    if (onFillChange)
        onFillChange(*this, filled, animated);
}

double CircularProgressView::outerRadius() const
{
    return std::min(bounds().width(), bounds().height()) / 2;
}

// The middle of the ring's stroke, inside the border.
double CircularProgressView::ringRadius() const
{
    return std::max(0.0, outerRadius() - m_borderWidth - m_lineWidth / 2);
}

void CircularProgressView::layoutSubviews()
{
    Point center { bounds().midX(), bounds().midY() };
    // Continuing the example: 17 - 2 = 15, so the fill is a 30x30 disc with corner radius 15 that
    // sits just inside the stroke.
    double inner = std::max(0.0, ringRadius() - m_lineWidth / 2);
    m_fillView->setFrame({ center.x - inner, center.y - inner, 2 * inner, 2 * inner });
    m_fillView->layer().setCornerRadius(inner);
    if (m_centralView) {
        Size size = m_centralView->bounds().size;
        m_centralView->setFrame({ center.x - size.width / 2, center.y - size.height / 2, size.width, size.height });
    }
}

void CircularProgressView::tintColorDidChange()
{
    m_fillView->setBackgroundColor(tintColor().withAlpha(kFillAlpha));
}

void CircularProgressView::draw(Painter& painter)
{
    Point center { bounds().midX(), bounds().midY() };
    Color tint = tintColor();
    // The stroke's centre sits half its width in from the edge, so the whole border stays within
    // the bounds.
    if (m_borderWidth > 0)
        painter.strokeArc(center, outerRadius() - m_borderWidth / 2, 0, 2 * std::numbers::pi, tint, m_borderWidth);
    if (m_lineWidth <= 0)
        return;
    double radius = ringRadius();
    // The track keeps a quarter of the tint's own alpha, so a translucent tint gives a fainter
    // track.
    painter.strokeArc(center, radius, 0, 2 * std::numbers::pi, tint.withAlpha(tint.alpha() * kTrackAlpha), m_lineWidth);
    if (m_progress > 0) {
        // The arc starts at -π/2 and sweeps progress × 2π; for example, 0.25 covers a quarter
        // turn.
        double top = -std::numbers::pi / 2;
        painter.strokeArc(center, radius, top, top + 2 * std::numbers::pi * m_progress, tint, m_lineWidth);
    }
}

void CircularProgressView::touchBegan(const Touch& touch)
{
    if (!m_fillOnTouch)
        return View::touchBegan(touch);
    setFilled(true, true);
}

void CircularProgressView::touchMoved(const Touch& touch)
{
    // With fill-on-touch, moves are swallowed so they do not reach View.
    if (!m_fillOnTouch)
        View::touchMoved(touch);
}

void CircularProgressView::touchEnded(const Touch& touch)
{
    if (!m_fillOnTouch)
        return View::touchEnded(touch);
    setFilled(false, true);
}

void CircularProgressView::touchCancelled(const Touch& touch)
{
    if (!m_fillOnTouch)
        return View::touchCancelled(touch);
    setFilled(false, true);
}

void CircularProgressView::automationProperties(AutomationProperties& properties) const
{
    char text[32];
    // %g keeps the text short: 0.5 prints as "0.5" and 1 as "1".
    std::snprintf(text, sizeof text, "%g", m_progress);
    properties.emplace_back("progress", text);
    properties.emplace_back("filled", m_filled ? "1" : "0");
}

} // namespace kit

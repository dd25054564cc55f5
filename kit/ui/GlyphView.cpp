/*
 * Draws a tick, a cross, or a cross on a grey disc, scaled to the view's bounds, and reports to
 * automation which glyph it shows.
 */
#include "kit/ui/GlyphView.h"

#include "kit/ui/Painter.h"

#include <algorithm>

namespace kit {

namespace {

const Color kDiscColor = Color::grayLevel(0.7);
const Color kStrokeColor = Color::whiteColor();

} // namespace

std::shared_ptr<GlyphView> GlyphView::make(Glyph glyph, const Rect& frame)
{
    return std::make_shared<GlyphView>(glyph, frame);
}

GlyphView::GlyphView(Glyph glyph, const Rect& frame)
    : View(frame)
    , m_glyph(glyph)
{
    setUserInteractionEnabled(false);
}

void GlyphView::setGlyph(Glyph glyph)
{
    m_glyph = glyph;
    setNeedsDisplay();
}

// The strokes are laid on a square centred in the bounds, so the mark keeps its shape.
void GlyphView::draw(Painter& painter)
{
    const Rect& b = bounds();
    double side = std::min(b.width(), b.height());
    Rect square { b.midX() - side / 2, b.midY() - side / 2, side, side };
    // Maps unit coordinates onto the square: bounds at (0,0) of 40×20 give a 20-point square at x
    // 10, so at(0.5, 0.5) is (20, 10).
    auto at = [&](double x, double y) { return Point { square.x() + x * side, square.y() + y * side }; };
    switch (m_glyph) {
    case Glyph::Tick: {
        // Strokes are a tenth of the side wide, so they grow with the view.
        double width = side * 0.1;
        painter.drawLine(at(0.12, 0.52), at(0.4, 0.8), kStrokeColor, width, true);
        painter.drawLine(at(0.4, 0.8), at(0.9, 0.22), kStrokeColor, width, true);
        return;
    }
    case Glyph::Cross: {
        double width = side * 0.1;
        painter.drawLine(at(0.18, 0.18), at(0.82, 0.82), kStrokeColor, width, true);
        painter.drawLine(at(0.82, 0.18), at(0.18, 0.82), kStrokeColor, width, true);
        return;
    }
    case Glyph::ClearDisc: {
        // The disc fills the whole square, and its cross is shorter than the plain Cross so that
        // the strokes stay inside the disc.
        painter.fillEllipse(square, kDiscColor);
        double width = side * 0.1;
        painter.drawLine(at(0.32, 0.32), at(0.68, 0.68), kStrokeColor, width, true);
        painter.drawLine(at(0.68, 0.32), at(0.32, 0.68), kStrokeColor, width, true);
        return;
    }
    }
}

void GlyphView::automationProperties(AutomationProperties& properties) const
{
    // The array is indexed by the glyph's enum value, so its order must follow Glyph's declaration
    // order.
    static const char* const names[] = { "tick", "cross", "clear" };
    properties.emplace_back("glyph", names[static_cast<int>(m_glyph)]);
}

} // namespace kit

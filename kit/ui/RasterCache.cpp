#include "kit/ui/RasterCache.h"

#include <cairo.h>

#include <cmath>

namespace kit {

namespace {

// Corners this close to the kept phase (in pixels) are at the same phase: only rounding apart.
constexpr double kPhaseTolerance = 1e-6;

} // namespace

RasterCache::~RasterCache()
{
    release();
}

RasterCache::Placement RasterCache::place(double scale, Point corner, const Rect& reach)
{
    Placement placement;
    placement.scale = scale;
    placement.phase = { corner.x - std::floor(corner.x), corner.y - std::floor(corner.y) };
    // A pixel more on each side: content scrolled inside the view lands on whole pixels, up to
    // half a pixel from where its frame says.
    placement.left = static_cast<int>(std::floor(placement.phase.x + reach.minX() * scale)) - 1;
    placement.top = static_cast<int>(std::floor(placement.phase.y + reach.minY() * scale)) - 1;
    placement.width = static_cast<int>(std::ceil(placement.phase.x + reach.maxX() * scale)) + 1 - placement.left;
    placement.height = static_cast<int>(std::ceil(placement.phase.y + reach.maxY() * scale)) + 1 - placement.top;
    return placement;
}

cairo_surface_t* RasterCache::pixelsFor(double scale, Point corner, Point& origin) const
{
    if (!m_current || !m_surface || std::abs(scale - m_placement.scale) > kPhaseTolerance)
        return nullptr;
    double wholeX = std::round(corner.x - m_placement.phase.x), wholeY = std::round(corner.y - m_placement.phase.y);
    if (std::abs(corner.x - m_placement.phase.x - wholeX) > kPhaseTolerance
        || std::abs(corner.y - m_placement.phase.y - wholeY) > kPhaseTolerance)
        return nullptr;
    origin = { wholeX + m_placement.left, wholeY + m_placement.top };
    return m_surface;
}

cairo_surface_t* RasterCache::prepare(const Placement& placement)
{
    m_current = false;
    if (m_surface && placement.width == m_placement.width && placement.height == m_placement.height) {
        cairo_t* cairo = cairo_create(m_surface);
        cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cairo);
        cairo_destroy(cairo);
    } else {
        release();
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, placement.width, placement.height);
    }
    m_placement = placement;
    return m_surface;
}

void RasterCache::release()
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    m_current = false;
}

} // namespace kit

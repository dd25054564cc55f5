/*
 * Setters for a view's layer drawing properties clamp their input and call changed() both before
 * and after the store, so the area drawn under the old value and the area drawn under the new one
 * are both repainted, and any kept pixels are dropped. masksToBounds holds no state of its own and
 * reads and writes the view's clipsToBounds. Switching rasterization calls neither changed() nor a
 * redraw.
 */
#include "kit/ui/Layer.h"

#include "kit/ui/View.h"

#include <algorithm>

namespace kit {

// Called before and after a change: a shadow or a place in the drawing order that shrinks or moves
// leaves behind pixels to draw again.
void Layer::changed()
{
    // Kept pixels no longer match the new look, so they are invalidated before the view's drawn
    // area is marked.
    m_rasterCache.invalidate();
    m_view.setNeedsDisplayOfDrawnArea();
}

void Layer::setCornerRadius(double radius)
{
    changed();
    // Negative input becomes 0; for example, -4 gives square corners.
    m_cornerRadius = std::max(0.0, radius);
    changed();
}

void Layer::setBorderWidth(double width)
{
    changed();
    m_borderWidth = std::max(0.0, width);
    changed();
}

void Layer::setBorderColor(const Color& color)
{
    changed();
    m_borderColor = color;
    changed();
}

void Layer::setShadowColor(const Color& color)
{
    changed();
    m_shadowColor = color;
    changed();
}

void Layer::setShadowOpacity(double opacity)
{
    changed();
    // Out-of-range input is pinned to the ends; for example, 1.5 gives 1 and -0.2 gives 0.
    m_shadowOpacity = std::clamp(opacity, 0.0, 1.0);
    changed();
}

void Layer::setShadowRadius(double radius)
{
    changed();
    m_shadowRadius = std::max(0.0, radius);
    changed();
}

void Layer::setShadowOffset(Size offset)
{
    changed();
    m_shadowOffset = offset;
    changed();
}

void Layer::setShadowPath(std::optional<Rect> path)
{
    changed();
    m_shadowPath = path;
    changed();
}

void Layer::setZPosition(double z)
{
    changed();
    m_zPosition = z;
    changed();
}

bool Layer::masksToBounds() const
{
    return m_view.clipsToBounds();
}

void Layer::setMasksToBounds(bool masks)
{
    m_view.setClipsToBounds(masks);
}

} // namespace kit

namespace kit {

void Layer::setShouldRasterize(bool rasterize)
{
    // Turning rasterization off frees the kept pixels at once. Turning it on keeps whatever cache
    // exists and requests no redraw here.
    m_shouldRasterize = rasterize;
    if (!rasterize)
        m_rasterCache.release();
}

} // namespace kit

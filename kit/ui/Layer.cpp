#include "kit/ui/Layer.h"

#include "kit/ui/View.h"

#include <algorithm>

namespace kit {

void Layer::changed()
{
    m_view.setNeedsDisplay();
}

void Layer::setCornerRadius(double radius)
{
    m_cornerRadius = std::max(0.0, radius);
    changed();
}

void Layer::setBorderWidth(double width)
{
    m_borderWidth = std::max(0.0, width);
    changed();
}

void Layer::setBorderColor(const Color& color)
{
    m_borderColor = color;
    changed();
}

void Layer::setShadowColor(const Color& color)
{
    m_shadowColor = color;
    changed();
}

void Layer::setShadowOpacity(double opacity)
{
    m_shadowOpacity = std::clamp(opacity, 0.0, 1.0);
    changed();
}

void Layer::setShadowRadius(double radius)
{
    m_shadowRadius = std::max(0.0, radius);
    changed();
}

void Layer::setShadowOffset(Size offset)
{
    m_shadowOffset = offset;
    changed();
}

void Layer::setShadowPath(std::optional<Rect> path)
{
    m_shadowPath = path;
    changed();
}

void Layer::setZPosition(double z)
{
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

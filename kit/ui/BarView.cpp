/*
 * Draws a bar's background and places its shadow strip just outside one edge. The shadow is a
 * child image view whose frame is set in layoutSubviews. draw fills the bounds with the background
 * image, else the bar tint, else the default grey.
 */
#include "kit/ui/BarView.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Painter.h"

namespace kit {

namespace {

constexpr double kHairline = 0.5;
const Color kDefaultBackground = Color::grayLevel(0.97);
const Color kDefaultShadow = Color::grayLevel(0, 0.3);

} // namespace

BarView::BarView(ShadowEdge edge, const Rect& frame)
    : View(frame)
    , m_shadowEdge(edge)
    , m_shadowView(ImageView::make())
{
    m_shadowView->setBackgroundColor(kDefaultShadow);
    addSubview(m_shadowView);
}

void BarView::setBackgroundImage(Image image)
{
    m_backgroundImage = std::move(image);
    setNeedsDisplay();
}

void BarView::setShadowImage(Image image)
{
    m_shadowImage = std::move(image);
    m_shadowView->setImage(m_shadowImage);
    // With a shadow image the strip shows that image over a clear background; without one, the
    // grey hairline colour comes back.
    m_shadowView->setBackgroundColor(m_shadowImage.isEmpty() ? kDefaultShadow : Color::clearColor());
    setNeedsLayout();
}

void BarView::setBarTintColor(std::optional<Color> color)
{
    m_barTintColor = color;
    setNeedsDisplay();
}

void BarView::layoutSubviews()
{
    const Rect& b = bounds();
    double height = m_shadowImage.isEmpty() ? kHairline : m_shadowImage.size().height;
    // A top shadow sits above the bar at negative y. A bottom shadow starts at the bar's height,
    // so a 44-point bar gets a hairline from y 44 to 44.5.
    double y = m_shadowEdge == ShadowEdge::Top ? -height : b.height();
    m_shadowView->setFrame({ 0, y, b.width(), height });
}

void BarView::draw(Painter& painter)
{
    if (!m_backgroundImage.isEmpty())
        painter.drawImage(m_backgroundImage, bounds());
    else
        painter.fillRect(bounds(), m_barTintColor.value_or(kDefaultBackground));
}

} // namespace kit

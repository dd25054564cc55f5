#include "kit/ui/TabBar.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Painter.h"

namespace kit {

namespace {

constexpr double kHairline = 0.5;
const Color kDefaultBackground = Color::grayLevel(0.97);
const Color kDefaultShadow = Color::grayLevel(0, 0.3);

} // namespace

std::shared_ptr<TabBar> TabBar::make(const Rect& frame)
{
    return std::make_shared<TabBar>(frame);
}

TabBar::TabBar(const Rect& frame)
    : View(frame)
    , m_shadowView(ImageView::make())
{
    m_shadowView->setBackgroundColor(kDefaultShadow);
    addSubview(m_shadowView);
}

void TabBar::setBackgroundImage(Image image)
{
    m_backgroundImage = std::move(image);
    setNeedsDisplay();
}

void TabBar::setShadowImage(Image image)
{
    m_shadowImage = std::move(image);
    m_shadowView->setImage(m_shadowImage);
    m_shadowView->setBackgroundColor(m_shadowImage.isEmpty() ? kDefaultShadow : Color::clearColor());
    setNeedsLayout();
}

void TabBar::setBarTintColor(std::optional<Color> color)
{
    m_barTintColor = color;
    setNeedsDisplay();
}

void TabBar::layoutSubviews()
{
    double height = m_shadowImage.isEmpty() ? kHairline : m_shadowImage.size().height;
    m_shadowView->setFrame({ 0, -height, bounds().width(), height });
}

void TabBar::draw(Painter& painter)
{
    if (!m_backgroundImage.isEmpty())
        painter.drawImage(m_backgroundImage, bounds());
    else
        painter.fillRect(bounds(), m_barTintColor.value_or(kDefaultBackground));
}

} // namespace kit

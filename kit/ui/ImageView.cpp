/*
 * Shows one Image inside a view's bounds. Each setter stores its value and marks the view for
 * redisplay. draw() asks imageRect() where the image lands, then draws it tinted when rendered as
 * a template, else dimmed when dimmed, else plainly. imageRect() depends only on the image's point
 * size, the bounds and the mode.
 */
#include "kit/ui/ImageView.h"

#include "kit/ui/Painter.h"

#include <algorithm>

namespace kit {

std::shared_ptr<ImageView> ImageView::make(const Rect& frame)
{
    return std::make_shared<ImageView>(frame);
}

std::shared_ptr<ImageView> ImageView::make(const Image& image)
{
    // The frame starts at the origin, sized to the image in points.
    auto view = std::make_shared<ImageView>(Rect { {}, image.size() });
    view->setImage(image);
    return view;
}

ImageView::ImageView(const Rect& frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

void ImageView::setImage(const Image& image)
{
    m_image = image;
    setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    setNeedsDisplay();
}

void ImageView::setRendersAsTemplate(bool on)
{
    m_rendersAsTemplate = on;
    setNeedsDisplay();
}

void ImageView::setDimmed(bool dimmed)
{
    m_dimmed = dimmed;
    setNeedsDisplay();
}

Rect ImageView::imageRect(Size image, const Rect& bounds, ContentMode mode)
{
    // An empty size gives an empty rect, which also keeps the ratios below from dividing by zero.
    if (image.isEmpty())
        return {};
    // Fit takes the smaller ratio, fill the larger. A 200 × 100 image in 100 × 100 bounds fits as
    // 100 × 50 at y 25, and fills as 200 × 100 at x −50.
    double fitScale = std::min(bounds.width() / image.width, bounds.height() / image.height);
    double fillScale = std::max(bounds.width() / image.width, bounds.height() / image.height);
    auto centred = [&](Size size) {
        return Rect { bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height };
    };
    switch (mode) {
    case ContentMode::ScaleToFill:
        return bounds;
    case ContentMode::AspectFit:
        return centred(image * fitScale);
    case ContentMode::AspectFill:
        return centred(image * fillScale);
    case ContentMode::Center:
        return centred(image);
    case ContentMode::Top:
        return { bounds.midX() - image.width / 2, bounds.minY(), image.width, image.height };
    case ContentMode::Bottom:
        return { bounds.midX() - image.width / 2, bounds.maxY() - image.height, image.width, image.height };
    case ContentMode::Left:
        return { bounds.minX(), bounds.midY() - image.height / 2, image.width, image.height };
    case ContentMode::Right:
        return { bounds.maxX() - image.width, bounds.midY() - image.height / 2, image.width, image.height };
    }
    // Reached only for a value outside the enumeration.
    return bounds;
}

void ImageView::draw(Painter& painter)
{
    if (m_image.isEmpty())
        return;
    Rect rect = imageRect(m_image.size(), bounds(), m_contentMode);
    // The template tint wins over dimming.
    if (m_rendersAsTemplate)
        painter.drawImageTinted(m_image, rect, tintColor());
    else if (m_dimmed)
        painter.drawImageDimmed(m_image, rect);
    else
        painter.drawImage(m_image, rect);
}

Size ImageView::sizeThatFits(Size) const
{
    return m_image.size();
}

void ImageView::automationProperties(AutomationProperties& properties) const
{
    // Only images loaded by name report a property.
    if (!m_image.name().empty())
        properties.emplace_back("image", m_image.name());
}

} // namespace kit

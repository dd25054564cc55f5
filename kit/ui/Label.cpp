#include "kit/ui/Label.h"

#include "kit/ui/Painter.h"

namespace kit {

std::shared_ptr<Label> Label::make(const Rect& frame)
{
    return std::make_shared<Label>(frame);
}

Label::Label(const Rect& frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

void Label::setText(std::string text)
{
    m_text = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(const Font& font)
{
    m_font = font;
    setNeedsDisplay();
}

void Label::setTextColor(const Color& color)
{
    if (color == m_textColor)
        return;
    Color old = m_textColor;
    m_textColor = color;
    Animator::shared().propertyChanged(*this, AnimatedProperty::TextColor, old, color);
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    m_textAlignment = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    m_numberOfLines = std::max(0, lines);
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    setNeedsDisplay();
}

std::unique_ptr<TextLayout> Label::makeLayout(double width, double height) const
{
    auto layout = std::make_unique<TextLayout>(m_text, m_font);
    layout->setWidth(width);
    layout->setMaximumLines(m_numberOfLines);
    layout->setMaximumHeight(height);
    layout->setLineBreakMode(m_lineBreakMode);
    layout->setAlignment(m_textAlignment);
    return layout;
}

Size Label::sizeThatFits(Size size) const
{
    if (m_text.empty())
        return {};
    return makeLayout(size.width, 0)->size();
}

void Label::draw(Painter& painter)
{
    if (m_text.empty())
        return;
    const Rect& bounds = this->bounds();
    auto layout = makeLayout(bounds.width(), bounds.height());
    double textHeight = layout->size().height;
    Point origin { bounds.x(), bounds.y() + (bounds.height() - textHeight) / 2 };
    Color color = Animator::shared().presented(*this, AnimatedProperty::TextColor, m_textColor);
    painter.drawText(*layout, origin, color);
}

void Label::automationProperties(AutomationProperties& properties) const
{
    properties.emplace_back("text", m_text);
}

} // namespace kit

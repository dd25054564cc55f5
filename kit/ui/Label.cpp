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
    if (text == m_text)
        return;
    m_text = std::move(text);
    textChanged();
}

void Label::setFont(const Font& font)
{
    m_font = font;
    textChanged();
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
    textChanged();
}

void Label::setNumberOfLines(int lines)
{
    m_numberOfLines = std::max(0, lines);
    textChanged();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    textChanged();
}

// The old text's area and the new one's are both drawn again (a longer text may overflow).
void Label::textChanged()
{
    setNeedsDisplay();
    m_drawn.layout.reset();
    m_measured.layout.reset();
    setNeedsDisplay();
}

const TextLayout& Label::layout(CachedLayout& cache, double width, double height) const
{
    Size size { width, height };
    if (cache.layout && cache.size == size)
        return *cache.layout;
    // A height limit the whole measured text stays within changes nothing: a label sized to fit
    // its text (a cell's title) lays it out once.
    if (&cache == &m_drawn && m_measured.layout && m_measured.size == Size { width, 0 }
        && m_measured.layout->size().height <= height)
        return *m_measured.layout;
    cache.layout = std::make_unique<TextLayout>(m_text, m_font);
    // Before the settings that lay the text out: a new alignment makes Pango lay it out again.
    cache.layout->setAlignment(m_textAlignment);
    cache.layout->setWidth(width);
    cache.layout->setMaximumLines(m_numberOfLines);
    cache.layout->setMaximumHeight(height);
    cache.layout->setLineBreakMode(m_lineBreakMode);
    cache.size = size;
    return *cache.layout;
}

Size Label::sizeThatFits(Size size) const
{
    if (m_text.empty())
        return {};
    return layout(m_measured, size.width, 0).size();
}

bool Label::truncatesAt(double width) const
{
    return !m_text.empty() && layout(m_measured, width, 0).isTruncated();
}

// The text is centred vertically, so a text taller than the label reaches above and below it.
Rect Label::textRectForBounds(const Rect& bounds) const
{
    double textHeight = layout(m_drawn, bounds.width(), bounds.height()).size().height;
    return { bounds.x(), bounds.y() + (bounds.height() - textHeight) / 2, bounds.width(), textHeight };
}

Rect Label::drawingRect(const Rect& bounds) const
{
    if (m_text.empty())
        return bounds;
    return bounds.united(textRectForBounds(bounds));
}

void Label::draw(Painter& painter)
{
    if (m_text.empty())
        return;
    Rect text = textRectForBounds(bounds());
    Color color = Animator::shared().presented(*this, AnimatedProperty::TextColor, m_textColor);
    painter.drawText(layout(m_drawn, bounds().width(), bounds().height()), text.origin, color);
}

void Label::automationProperties(AutomationProperties& properties) const
{
    properties.emplace_back("text", m_text);
}

} // namespace kit

/*
 * Shows a scrollable read-only text by building a fresh TextLayout from the text, font, alignment
 * and insets each time it lays out or draws; no layout is kept between calls. Setters that can
 * change the text's height mark both layout and display, while colour and alignment only redraw.
 * layoutSubviews turns the measured height into the scroll content size, and draw paints the same
 * layout at the inset's top-left corner.
 */
#include "kit/ui/TextView.h"

#include "kit/ui/Painter.h"

#include <algorithm>

namespace kit {

std::shared_ptr<TextView> TextView::make(const Rect& frame)
{
    return std::make_shared<TextView>(frame);
}

TextView::TextView(const Rect& frame)
    : ScrollView(frame)
{
    setBackgroundColor(Color::whiteColor());
    setShowsHorizontalScrollIndicator(false);
}

void TextView::setText(std::string text)
{
    m_text = std::move(text);
    textChanged();
}

void TextView::setFont(const Font& font)
{
    m_font = font;
    textChanged();
}

void TextView::setTextColor(const Color& color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment)
{
    // Alignment does not change how lines wrap, so the content height stays.
    m_textAlignment = alignment;
    setNeedsDisplay();
}

void TextView::setTextContainerInset(const EdgeInsets& inset)
{
    m_textContainerInset = inset;
    textChanged();
}

void TextView::textChanged()
{
    setNeedsLayout();
    setNeedsDisplay();
}

std::unique_ptr<TextLayout> TextView::makeLayout() const
{
    auto layout = std::make_unique<TextLayout>(m_text, m_font);
    // At least 1 point, since 0 would mean no wrapping: a view 10 wide with insets of 8 and 8
    // would give -6 and wraps at 1.
    layout->setWidth(std::max(1.0, bounds().width() - m_textContainerInset.left - m_textContainerInset.right));
    layout->setLineBreakMode(LineBreakMode::WordWrap);
    layout->setAlignment(m_textAlignment);
    return layout;
}

// The content is as tall as the text with its insets, and as wide as the view.
void TextView::layoutSubviews()
{
    // Empty text skips the layout, leaving only the insets: a 40-point text with top and bottom
    // insets of 6 gives a content height of 52.
    double height = m_text.empty() ? 0 : makeLayout()->size().height;
    setContentSize({ bounds().width(), height + m_textContainerInset.top + m_textContainerInset.bottom });
    ScrollView::layoutSubviews();
}

void TextView::draw(Painter& painter)
{
    if (m_text.empty())
        return;
    // Built with the same settings as in layoutSubviews, so the drawn text matches the measured
    // content height.
    painter.drawText(*makeLayout(), { m_textContainerInset.left, m_textContainerInset.top }, m_textColor);
}

void TextView::automationProperties(AutomationProperties& properties) const
{
    // The text comes first, then the scroll view's own properties.
    properties.emplace_back("text", m_text);
    ScrollView::automationProperties(properties);
}

} // namespace kit

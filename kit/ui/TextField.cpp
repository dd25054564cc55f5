#include "kit/ui/TextField.h"

#include "kit/base/Text.h"
#include "kit/ui/Button.h"
#include "kit/ui/GlyphView.h"
#include "kit/ui/Painter.h"
#include "kit/ui/Touch.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double kClearButtonMargin = 5;
constexpr double kRoundedCornerRadius = 5;
const Color kRoundedBorderColor = Color::grayLevel(0.8);

// Where the last character of a UTF-8 text starts (continuation bytes are 10xxxxxx).
std::size_t lastCharacterStart(const std::string& text)
{
    std::size_t start = text.size();
    while (start > 0) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80)
            break;
    }
    return start;
}

} // namespace

std::shared_ptr<TextField> TextField::make(const Rect& frame)
{
    return std::make_shared<TextField>(frame);
}

TextField::TextField(const Rect& frame)
    : Control(frame)
    , m_clearButton(Button::make(Button::Type::Custom))
{
    auto glyph = GlyphView::make(GlyphView::Glyph::ClearDisc, { 0, 0, kClearButtonSize, kClearButtonSize });
    glyph->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_clearButton->setFrame({ 0, 0, kClearButtonSize, kClearButtonSize });
    m_clearButton->addSubview(glyph);
    m_clearButton->setHidden(true);
    m_clearButton->addAction(ControlEvent::TouchUpInside, [](Control& button) {
        if (auto field = std::dynamic_pointer_cast<TextField>(button.superview()))
            field->clear();
    });
    addSubview(m_clearButton);
}

void TextField::setText(std::string text)
{
    m_text = std::move(text);
    updateClearButton();
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder)
{
    m_placeholder = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setPlaceholderColor(const Color& color)
{
    m_placeholderColor = color;
    setNeedsDisplay();
}

void TextField::setFont(const Font& font)
{
    m_font = font;
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    m_textAlignment = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    bool rounded = style == BorderStyle::RoundedRect;
    layer().setCornerRadius(rounded ? kRoundedCornerRadius : 0);
    layer().setBorderWidth(style == BorderStyle::None ? 0 : 1);
    layer().setBorderColor(rounded ? kRoundedBorderColor : Color::blackColor());
    if (rounded && backgroundColor().isClear())
        setBackgroundColor(Color::whiteColor());
    setNeedsLayout();
}

void TextField::setClearButtonMode(ViewMode mode)
{
    m_clearButtonMode = mode;
    updateClearButton();
}

bool TextField::becomeFirstResponder()
{
    if (m_editing)
        return true;
    auto window = this->window();
    if (!window)
        return false;
    auto self = std::static_pointer_cast<TextField>(shared_from_this());
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->textFieldShouldBeginEditing(*this))
        return false;
    auto current = window->focusedTextInput();
    if (current && current.get() != static_cast<TextInputTarget*>(this) && !current->resignFirstResponder())
        return false;
    m_editing = true;
    m_focusWindow = window;
    window->setFocusedTextInput(self);
    updateClearButton();
    setNeedsDisplay();
    if (delegate)
        delegate->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!m_editing)
        return true;
    auto keep = shared_from_this();
    if (auto delegate = m_delegate.lock(); delegate && !delegate->textFieldShouldEndEditing(*this))
        return false;
    endEditing();
    return true;
}

void TextField::endEditing()
{
    m_editing = false;
    m_markedText.clear();
    if (auto window = m_focusWindow.lock(); window && window->focusedTextInput().get() == static_cast<TextInputTarget*>(this))
        window->setFocusedTextInput(nullptr);
    m_focusWindow.reset();
    updateClearButton();
    setNeedsDisplay();
    if (auto delegate = m_delegate.lock())
        delegate->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
}

// A field taken out of its window stops editing without being asked.
void TextField::didMoveToWindow()
{
    if (m_editing && window() != m_focusWindow.lock())
        endEditing();
}

void TextField::insertText(std::string_view text)
{
    auto keep = shared_from_this();
    m_markedText.clear();
    setNeedsDisplay();
    // One line only: a line break is the return key.
    while (m_editing) {
        auto lineEnd = text.find('\n');
        insertPlainText(text.substr(0, lineEnd));
        if (lineEnd == std::string_view::npos)
            return;
        pressReturn();
        text.remove_prefix(lineEnd + 1);
    }
}

void TextField::insertPlainText(std::string_view text)
{
    if (text.empty())
        return;
    edit({ Text::utf16Length(m_text), 0 }, text, m_text.size(), 0);
}

void TextField::deleteBackward()
{
    if (m_text.empty())
        return;
    auto keep = shared_from_this();
    std::size_t start = lastCharacterStart(m_text);
    std::string_view text = m_text;
    TextRange range { Text::utf16Length(text.substr(0, start)), Text::utf16Length(text.substr(start)) };
    edit(range, {}, start, m_text.size() - start);
}

bool TextField::edit(TextRange range, std::string_view replacement, std::size_t byteStart, std::size_t byteLength)
{
    if (auto delegate = m_delegate.lock(); delegate && !delegate->textFieldShouldChangeCharacters(*this, range, replacement))
        return false;
    m_text.replace(byteStart, byteLength, replacement);
    updateClearButton();
    setNeedsDisplay();
    sendActions(ControlEvent::EditingChanged);
    return true;
}

void TextField::pressReturn()
{
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->textFieldShouldReturn(*this))
        return;
    sendActions(ControlEvent::EditingDidEndOnExit);
    if (hasActions(ControlEvent::EditingDidEndOnExit))
        resignFirstResponder();
}

void TextField::setMarkedText(std::string_view text)
{
    if (!m_editing)
        return;
    m_markedText = text;
    setNeedsDisplay();
}

// The clear button begins editing when needed, then empties the text if the delegate agrees.
void TextField::clear()
{
    auto keep = shared_from_this();
    if (!m_editing && !becomeFirstResponder())
        return;
    if (auto delegate = m_delegate.lock(); delegate && !delegate->textFieldShouldClear(*this))
        return;
    m_text.clear();
    m_markedText.clear();
    updateClearButton();
    setNeedsDisplay();
    sendActions(ControlEvent::EditingChanged);
}

bool TextField::clearButtonShows() const
{
    if (m_text.empty())
        return false;
    switch (m_clearButtonMode) {
    case ViewMode::Never:
        return false;
    case ViewMode::WhileEditing:
        return m_editing;
    case ViewMode::UnlessEditing:
        return !m_editing;
    case ViewMode::Always:
        return true;
    }
    return false;
}

void TextField::updateClearButton()
{
    bool shows = clearButtonShows();
    if (shows != !m_clearButton->isHidden()) {
        m_clearButton->setHidden(!shows);
        setNeedsLayout();
    }
}

Rect TextField::textRect() const
{
    double inset = m_borderStyle == BorderStyle::None ? 0 : kBorderInset;
    Rect rect = bounds().inset({ 0, inset, 0, inset });
    if (clearButtonShows())
        rect.size.width = std::max(0.0, rect.width() - kClearButtonSize - kClearButtonMargin);
    return rect;
}

Rect TextField::textInputRect() const
{
    return convertRectTo(textRect(), nullptr);
}

void TextField::layoutSubviews()
{
    const Rect& b = bounds();
    m_clearButton->setFrame({ b.maxX() - kClearButtonMargin - kClearButtonSize, b.y() + (b.height() - kClearButtonSize) / 2,
        kClearButtonSize, kClearButtonSize });
}

void TextField::touchEnded(const Touch& touch)
{
    Control::touchEnded(touch);
    if (isEnabled() && bounds().contains(touch.locationIn(*this)))
        becomeFirstResponder();
}

// The text sits centred vertically; while editing, a text wider than its room shows its end,
// with the composition and the caret after it.
void TextField::draw(Painter& painter)
{
    Rect rect = textRect();
    Painter::Saver saver(painter);
    painter.clip(rect);
    bool showsPlaceholder = m_text.empty() && m_markedText.empty();
    TextLayout text(showsPlaceholder ? m_placeholder : m_text, m_font);
    TextLayout marked(m_markedText, m_font);
    double textWidth = text.size().width;
    double markedWidth = m_markedText.empty() ? 0 : marked.size().width;
    double caret = m_editing ? kCaretWidth : 0;
    double total = textWidth + markedWidth + caret;
    double x = rect.x();
    if (m_editing && total > rect.width())
        x = rect.maxX() - total;
    else if (m_textAlignment == TextAlignment::Center)
        x = rect.midX() - total / 2;
    else if (m_textAlignment == TextAlignment::Right)
        x = rect.maxX() - total;
    double lineHeight = std::max(text.size().height, m_font.lineHeight());
    double y = rect.y() + (rect.height() - lineHeight) / 2;
    if (showsPlaceholder) {
        painter.drawText(text, { x, y }, m_placeholderColor);
        textWidth = 0;
    } else {
        painter.drawText(text, { x, y }, m_textColor);
    }
    if (markedWidth > 0) {
        painter.drawText(marked, { x + textWidth, y }, m_textColor);
        painter.drawLine({ x + textWidth, y + lineHeight }, { x + textWidth + markedWidth, y + lineHeight }, m_textColor, 1);
    }
    if (m_editing)
        painter.fillRect({ x + textWidth + markedWidth, y, kCaretWidth, lineHeight }, tintColor());
}

void TextField::automationProperties(AutomationProperties& properties) const
{
    properties.emplace_back("text", m_text);
    if (!m_placeholder.empty())
        properties.emplace_back("placeholder", m_placeholder);
    if (m_editing)
        properties.emplace_back("editing", "1");
    Control::automationProperties(properties);
}

} // namespace kit

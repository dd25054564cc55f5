/*
 * A single-line editable text control. EditableText holds the text, caret and selection as byte
 * offsets, while m_markedText holds the input method's composition, shown at the caret but kept
 * out of the text. Every edit goes through edit(), which asks the delegate in UTF-16 units, then
 * refreshes the clear button, calls caretMoved to redraw and rescroll, and sends EditingChanged.
 * Focus is shared with the window: becomeFirstResponder registers the field as the window's
 * focused text input, and endEditing unregisters it. textRect, textOriginX and lineTop are shared
 * by drawing, hit testing and the input rect, so all three place the text alike.
 */
#include "kit/ui/TextField.h"

#include "kit/base/Text.h"
#include "kit/ui/Button.h"
#include "kit/ui/Clipboard.h"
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
constexpr double kSelectionAlpha = 0.3;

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
    // The action finds the field through the button's superview, so the lambda holds no pointer to
    // the field.
    m_clearButton->addAction(ControlEvent::TouchUpInside, [](Control& button) {
        if (auto field = std::dynamic_pointer_cast<TextField>(button.superview()))
            field->clear();
    });
    addSubview(m_clearButton);
}

// Sends no editing events; caretMoved recomputes the scroll for the new text.
void TextField::setText(std::string text)
{
    m_editable.setText(std::move(text));
    updateClearButton();
    caretMoved();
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

// The border style also changes textRect's inset, hence the new layout; a rounded field with a
// clear background gets a white one.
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
    // Order matters: already editing, no window, delegate refusal, then the current holder of the
    // keyboard must give it up before any state changes.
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
    // The focused input may be another kind of TextInputTarget, so it is compared through that
    // base pointer.
    if (current && current.get() != static_cast<TextInputTarget*>(this) && !current->resignFirstResponder())
        return false;
    m_editing = true;
    // Remembered so endEditing can release that window's focus even after the field has left it.
    m_focusWindow = window;
    window->setFocusedTextInput(self);
    updateClearButton();
    caretMoved();
    if (delegate)
        delegate->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!m_editing)
        return true;
    // Holds a reference so the field outlives delegate and action calls that might drop its other
    // owners.
    auto keep = shared_from_this();
    if (auto delegate = m_delegate.lock(); delegate && !delegate->textFieldShouldEndEditing(*this))
        return false;
    endEditing();
    return true;
}

void TextField::endEditing()
{
    m_editing = false;
    // An unfinished composition is dropped, not committed.
    m_markedText.clear();
    // Another field may already have taken the window's focus; only this field's own registration
    // is cleared.
    if (auto window = m_focusWindow.lock();
        window && window->focusedTextInput().get() == static_cast<TextInputTarget*>(this))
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
    // Moving to a different window ends editing too.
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

// Replaces the selection; empty text asks the delegate nothing.
void TextField::insertPlainText(std::string_view text)
{
    if (text.empty())
        return;
    edit(m_editable.selection(), text);
}

void TextField::deleteBackward()
{
    // The span before the caret, or the selection; it is empty at the start of the text. While
    // composing, the input method owns Backspace.
    auto span = m_editable.deletion(false);
    if (span.empty() || !m_markedText.empty())
        return;
    auto keep = shared_from_this();
    edit(span, {});
}

bool TextField::edit(EditableText::Span span, std::string_view replacement)
{
    std::string_view text = m_editable.text();
    TextRange range { Text::utf16Length(text.substr(0, span.start)),
        Text::utf16Length(text.substr(span.start, span.end - span.start)) };
    if (auto delegate = m_delegate.lock();
        delegate && !delegate->textFieldShouldChangeCharacters(*this, range, replacement))
        return false;
    m_editable.replace(span, replacement);
    updateClearButton();
    caretMoved();
    sendActions(ControlEvent::EditingChanged);
    return true;
}

void TextField::pressEditingKey(Key key, bool extendSelection)
{
    // Editing keys do nothing while not editing or while a composition is under way.
    if (!m_editing || !m_markedText.empty())
        return;
    auto keep = shared_from_this();
    using Motion = EditableText::Motion;
    auto move = [&](Motion motion) {
        m_editable.move(motion, extendSelection);
        caretMoved();
    };
    switch (key) {
    // Forward delete of the selection or the character after the caret.
    case Key::Delete:
        if (auto span = m_editable.deletion(true); !span.empty())
            edit(span, {});
        break;
    case Key::Left:
        return move(Motion::Backward);
    case Key::Right:
        return move(Motion::Forward);
    case Key::LineStart:
        return move(Motion::LineStart);
    case Key::LineEnd:
        return move(Motion::LineEnd);
    case Key::SelectAll:
        m_editable.selectAll();
        return caretMoved();
    case Key::Copy:
        return copySelection();
    case Key::Cut:
        // The selection is copied before the delegate is asked about the deletion.
        if (m_editable.hasSelection()) {
            copySelection();
            edit(m_editable.selection(), {});
        }
        break;
    case Key::Paste:
        return paste();
    default:
        break;
    }
}

void TextField::copySelection()
{
    if (m_editable.hasSelection())
        Clipboard::shared().setText(m_editable.selectedText());
}

// One line only: line breaks in what is pasted become spaces.
void TextField::paste()
{
    std::string text = Clipboard::shared().text();
    // "\r\n" becomes two spaces.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    insertPlainText(text);
}

void TextField::pressReturn()
{
    // EditingDidEndOnExit is sent even when no action listens; the keyboard is given up only when
    // some action does, and the delegate may still refuse.
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->textFieldShouldReturn(*this))
        return;
    sendActions(ControlEvent::EditingDidEndOnExit);
    if (hasActions(ControlEvent::EditingDidEndOnExit))
        resignFirstResponder();
}

void TextField::setMarkedText(std::string_view text)
{
    // Ignored when not editing; an empty text ends the composition without inserting anything.
    if (!m_editing)
        return;
    m_markedText = text;
    caretMoved();
}

// The clear button begins editing when needed, then empties the text if the delegate agrees.
void TextField::clear()
{
    auto keep = shared_from_this();
    if (!m_editing && !becomeFirstResponder())
        return;
    if (auto delegate = m_delegate.lock(); delegate && !delegate->textFieldShouldClear(*this))
        return;
    // Empties the text directly, so textFieldShouldChangeCharacters is not asked; only
    // textFieldShouldClear is.
    m_editable.setText({});
    m_markedText.clear();
    updateClearButton();
    caretMoved();
    sendActions(ControlEvent::EditingChanged);
}

bool TextField::clearButtonShows() const
{
    // An empty text never shows the button, whatever the mode.
    if (text().empty())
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
    // Layout is asked only when visibility changes, since textRect narrows while the button shows.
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

// The caret, so the input method's candidates show next to it.
Rect TextField::textInputRect() const
{
    TextLayout layout(shownText(), m_font);
    // The caret width is added as draw adds it, so the origin matches what is shown.
    double x = textOriginX(layout.size().width + kCaretWidth) + layout.caretX(shownCaret());
    double lineHeight = std::max(layout.size().height, m_font.lineHeight());
    return convertRectTo({ x, lineTop(lineHeight), kCaretWidth, lineHeight }, nullptr);
}

void TextField::layoutSubviews()
{
    const Rect& b = bounds();
    // The button sits 5 points from the right edge, centred vertically.
    m_clearButton->setFrame({ b.maxX() - kClearButtonMargin - kClearButtonSize,
        b.y() + (b.height() - kClearButtonSize) / 2, kClearButtonSize, kClearButtonSize });
}

// A press while editing places the caret; dragging from there selects.
bool TextField::beginTracking(const Touch& touch)
{
    // Returns true even when not editing, so the touch keeps being tracked and touchEnded can
    // start editing.
    if (m_editing && m_markedText.empty()) {
        std::size_t index = caretIndexAt(touch.locationIn(*this));
        m_editable.select(index, index);
        caretMoved();
    }
    return true;
}

void TextField::continueTracking(const Touch& touch)
{
    if (!m_editing || !m_markedText.empty())
        return;
    // The anchor stays at the press point; the moving end follows the touch.
    m_editable.select(m_editable.anchor(), caretIndexAt(touch.locationIn(*this)));
    caretMoved();
}

void TextField::touchEnded(const Touch& touch)
{
    // Only the tap that starts editing lands here past the check: the field was not editing, is
    // enabled, and the touch lifted inside its bounds.
    bool wasEditing = m_editing;
    Control::touchEnded(touch);
    if (wasEditing || !isEnabled() || !bounds().contains(touch.locationIn(*this)))
        return;
    // The index is taken before editing begins, because caretIndexAt depends on m_editing and
    // would then measure a wider layout.
    std::size_t index = caretIndexAt(touch.locationIn(*this));
    if (becomeFirstResponder()) {
        m_editable.select(index, index);
        caretMoved();
    }
}

std::size_t TextField::caretIndexAt(Point point) const
{
    TextLayout layout(text(), m_font);
    // Measures text() without the composition; the caret width is counted only while editing,
    // matching draw.
    return layout.caretIndexAt(point.x - textOriginX(layout.size().width + (m_editing ? kCaretWidth : 0)));
}

std::string TextField::shownText() const
{
    std::string shown = text();
    // Example: text "ab", caret 1, composition "x" gives "axb", with shownCaret 2.
    shown.insert(m_editable.caret(), m_markedText);
    return shown;
}

std::size_t TextField::shownCaret() const
{
    return m_editable.caret() + m_markedText.size();
}

// Centred vertically; aligned as asked while the text fits, else scrolled to the caret.
double TextField::textOriginX(double width) const
{
    Rect rect = textRect();
    // While editing, a text wider than the room ignores alignment and scrolls. Otherwise, centred
    // text 40 points wide in a rect at x 0 and 100 wide starts at 30.
    if (m_editing && width > rect.width())
        return rect.x() - m_scrollX;
    if (m_textAlignment == TextAlignment::Center)
        return rect.midX() - width / 2;
    if (m_textAlignment == TextAlignment::Right)
        return rect.maxX() - width;
    return rect.x();
}

double TextField::lineTop(double lineHeight) const
{
    Rect rect = textRect();
    return rect.y() + (rect.height() - lineHeight) / 2;
}

void TextField::caretMoved()
{
    setNeedsDisplay();
    TextLayout layout(shownText(), m_font);
    double width = layout.size().width + kCaretWidth;
    double room = textRect().width();
    // Not editing, or the text fits, means no scroll.
    if (!m_editing || width <= room) {
        m_scrollX = 0;
        return;
    }
    double caret = layout.caretX(shownCaret());
    // First clamp keeps the caret visible; second keeps the scroll within the text. Example: room
    // 100, width 150, caret at 140, scroll 0 gives [42,140] so 42, then [0,50] keeps 42, and the
    // caret is drawn at 98 to 100.
    m_scrollX = std::clamp(m_scrollX, caret + kCaretWidth - room, caret);
    m_scrollX = std::clamp(m_scrollX, 0.0, width - room);
}

void TextField::draw(Painter& painter)
{
    Rect rect = textRect();
    Painter::Saver saver(painter);
    painter.clip(rect);
    // The placeholder shows only with neither text nor composition; while editing, the caret sits
    // at its origin.
    bool showsPlaceholder = text().empty() && m_markedText.empty();
    TextLayout layout(showsPlaceholder ? m_placeholder : shownText(), m_font);
    double caretWidth = m_editing ? kCaretWidth : 0;
    double x = textOriginX(layout.size().width + caretWidth);
    double lineHeight = std::max(layout.size().height, m_font.lineHeight());
    double y = lineTop(lineHeight);
    if (showsPlaceholder) {
        painter.drawText(layout, { x, y }, m_placeholderColor);
        if (m_editing)
            painter.fillRect({ x, y, kCaretWidth, lineHeight }, tintColor());
        return;
    }
    auto selection = m_editable.selection();
    // The selection highlight is hidden during a composition, and the caret is hidden while a
    // selection shows.
    bool selecting = m_editing && !selection.empty() && m_markedText.empty();
    if (selecting) {
        double from = layout.caretX(selection.start), to = layout.caretX(selection.end);
        painter.fillRect({ x + std::min(from, to), y, std::abs(to - from), lineHeight },
            tintColor().withAlpha(kSelectionAlpha));
    }
    painter.drawText(layout, { x, y }, m_textColor);
    if (!m_markedText.empty()) {
        // The composition is underlined from the caret to the end of the marked text.
        double from = layout.caretX(m_editable.caret()), to = layout.caretX(shownCaret());
        painter.drawLine({ x + from, y + lineHeight }, { x + to, y + lineHeight }, m_textColor, 1);
    }
    if (m_editing && !selecting)
        painter.fillRect({ x + layout.caretX(shownCaret()), y, kCaretWidth, lineHeight }, tintColor());
}

void TextField::automationProperties(AutomationProperties& properties) const
{
    properties.emplace_back("text", text());
    if (!m_placeholder.empty())
        properties.emplace_back("placeholder", m_placeholder);
    // Added only while editing; the Control properties are appended after the field's own.
    if (m_editing)
        properties.emplace_back("editing", "1");
    Control::automationProperties(properties);
}

} // namespace kit

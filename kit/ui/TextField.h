#pragma once

#include "kit/ui/Control.h"
#include "kit/ui/EditableText.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextFieldDelegate.h"
#include "kit/ui/TextInputTarget.h"
#include "kit/ui/TextLayout.h"

#include <memory>
#include <string>

namespace kit {

class Button;
class Window;

// One line of editable text. A tap (or becomeFirstResponder) gives it the keyboard: the window
// sends it the typed and input-method text and the editing keys. It tells its delegate and
// sends its editing events (EditingDidBegin, EditingChanged, EditingDidEndOnExit,
// EditingDidEnd) as the platform does; setting the text from code sends none. The return key
// sends EditingDidEndOnExit when the delegate allows, and gives the keyboard up when an action
// waits for that event.
//
// Editing works as on a desktop: a caret and a selection that move by whole characters, set
// by a click (the tap that begins editing places the caret too) and a drag, the arrows, Home
// and End (with Shift to select), Backspace and Delete, select all, and copy, cut and paste
// through the clipboard (a pasted line break becomes a space). Typing replaces the selection.
// The input method's composition shows underlined at the caret until it is committed; while
// it is under way the editing keys are the input method's. The placeholder shows while there
// is no text. A text wider than the field scrolls to keep the caret in view.
class TextField : public Control, public TextInputTarget {
public:
    enum class BorderStyle { None, Line, RoundedRect };
    enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };
    enum class ReturnKeyType { Default, Go, Search, Send, Next, Done };

    static std::shared_ptr<TextField> make(const Rect& frame = {});
    explicit TextField(const Rect& frame = {});

    const std::string& text() const { return m_editable.text(); }
    void setText(std::string text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);
    const Color& placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const Color& color);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(TextAlignment alignment);
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);
    ViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(ViewMode mode);
    // What the keyboard's return key would say; the desktop keyboard has one return key.
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }

    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<TextFieldDelegate> delegate() const { return m_delegate.lock(); }

    // Takes the keyboard (asking the delegate, and the field that has it to give it up); false
    // when refused or when the field is not in a window.
    bool becomeFirstResponder();
    bool resignFirstResponder() override;
    bool isFirstResponder() const { return m_editing; }
    // The composition under way, if any.
    const std::string& markedText() const { return m_markedText; }
    // The caret and the selection, as byte offsets into the text.
    std::size_t caret() const { return m_editable.caret(); }
    EditableText::Span selection() const { return m_editable.selection(); }
    std::string_view selectedText() const { return m_editable.selectedText(); }
    const std::shared_ptr<Button>& clearButton() const { return m_clearButton; }

    // TextInputTarget
    void insertText(std::string_view text) override;
    void deleteBackward() override;
    bool hasText() const override { return !text().empty(); }
    void pressEditingKey(Key key, bool extendSelection) override;
    void setMarkedText(std::string_view text) override;
    Rect textInputRect() const override;

    // Where the text sits in the bounds (inside the border, left of the clear button).
    Rect textRect() const;
    void automationProperties(AutomationProperties& properties) const override;

    static constexpr double kBorderInset = 7;
    static constexpr double kClearButtonSize = 19;
    static constexpr double kCaretWidth = 2;

protected:
    void layoutSubviews() override;
    void draw(Painter& painter) override;
    bool beginTracking(const Touch& touch) override;
    void continueTracking(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void didMoveToWindow() override;

private:
    void insertPlainText(std::string_view text);
    void pressReturn();
    // Replaces `span` of the text by `replacement` when the delegate allows (asked in UTF-16
    // units); sends the change.
    bool edit(EditableText::Span span, std::string_view replacement);
    void copySelection();
    void paste();
    // After the caret or the text changed: redraw, keep the caret in view.
    void caretMoved();
    // The caret position nearest to a point of the field.
    std::size_t caretIndexAt(Point point) const;
    // The text as shown while editing (the composition at the caret), and where its caret is.
    std::string shownText() const;
    std::size_t shownCaret() const;
    // Where the shown text's left edge is, for a text `width` points wide.
    double textOriginX(double width) const;
    double lineTop(double textHeight) const;
    void clear();
    void endEditing();
    void updateClearButton();
    bool clearButtonShows() const;

    EditableText m_editable;
    std::string m_placeholder;
    std::string m_markedText;
    Color m_placeholderColor { Color::grayLevel(0.7) };
    Font m_font { Font::system(17) };
    Color m_textColor { Color::blackColor() };
    TextAlignment m_textAlignment { TextAlignment::Left };
    BorderStyle m_borderStyle { BorderStyle::None };
    ViewMode m_clearButtonMode { ViewMode::Never };
    ReturnKeyType m_returnKeyType { ReturnKeyType::Default };
    std::weak_ptr<TextFieldDelegate> m_delegate;
    std::weak_ptr<Window> m_focusWindow;
    std::shared_ptr<Button> m_clearButton;
    bool m_editing { false };
    // How far a text wider than the field is scrolled left, in points.
    double m_scrollX { 0 };
};

} // namespace kit

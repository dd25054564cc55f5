#pragma once

#include "kit/ui/Font.h"
#include "kit/ui/TextLayout.h"
#include "kit/ui/View.h"

namespace kit {

// A read-only text: one font and colour, aligned, on one line or several, truncated where it
// does not fit, centred vertically in the label. Takes no touches unless told to.
class Label : public View {
public:
    static std::shared_ptr<Label> make(const Rect& frame = {});
    explicit Label(const Rect& frame = {});

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(TextAlignment alignment);
    // 0: as many lines as the height allows.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);

    // The text's size when it may be `size.width` wide (0: unlimited) and within the line limit.
    Size sizeThatFits(Size size) const override;
    // Whether the text, `width` wide, needs more lines than the line limit lets show (measured
    // with the layout sizeThatFits keeps).
    bool truncatesAt(double width) const;
    // Where the text is drawn for `bounds`: as wide as they are, centred vertically, as many
    // lines high as the line limit and their height let show.
    Rect textRectForBounds(const Rect& bounds) const;
    void automationProperties(AutomationProperties& properties) const override;

protected:
    void draw(Painter& painter) override;
    Rect drawingRect(const Rect& bounds) const override;

private:
    // A laid-out text kept for the size it was made for, until the text or its style changes.
    struct CachedLayout {
        std::unique_ptr<TextLayout> layout;
        Size size;
    };
    const TextLayout& layout(CachedLayout& cache, double width, double height) const;
    void textChanged();

    std::string m_text;
    Font m_font { Font::system(17) };
    Color m_textColor { Color::blackColor() };
    TextAlignment m_textAlignment { TextAlignment::Left };
    int m_numberOfLines { 1 };
    LineBreakMode m_lineBreakMode { LineBreakMode::TruncateTail };
    // One for drawing (the bounds' size), one for measuring (sizeThatFits, no height limit); a
    // label as high as its measured text draws the measured one.
    mutable CachedLayout m_drawn;
    mutable CachedLayout m_measured;
};

} // namespace kit

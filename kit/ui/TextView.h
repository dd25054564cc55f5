/*
 * Declares a scroll view of read-only wrapped text whose five properties each have a getter and a
 * setter; the setters mark layout, display or both, and the private makeLayout builds the
 * TextLayout that both measuring and drawing use. Defaults are a 12-point system font, black text,
 * left alignment and an inset of 8 and 5 points in its four fields.
 */
#pragma once

#include "kit/ui/Font.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextLayout.h"

#include <memory>
#include <string>

namespace kit {

// Read-only text on as many lines as it needs, wrapped at the view's width inside its text
// inset; what does not fit scrolls vertically.
class TextView : public ScrollView {
public:
    static std::shared_ptr<TextView> make(const Rect& frame = {});
    explicit TextView(const Rect& frame = {});

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(TextAlignment alignment);
    const EdgeInsets& textContainerInset() const { return m_textContainerInset; }
    void setTextContainerInset(const EdgeInsets& inset);

    void automationProperties(AutomationProperties& properties) const override;

protected:
    void layoutSubviews() override;
    void draw(Painter& painter) override;

private:
    std::unique_ptr<TextLayout> makeLayout() const;
    void textChanged();

    std::string m_text;
    Font m_font { Font::system(12) };
    Color m_textColor { Color::blackColor() };
    TextAlignment m_textAlignment { TextAlignment::Left };
    EdgeInsets m_textContainerInset { 8, 5, 8, 5 };
};

} // namespace kit

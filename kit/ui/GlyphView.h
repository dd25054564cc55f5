#pragma once

#include "kit/ui/View.h"

namespace kit {

// A small white mark drawn in strokes, filling its bounds: a tick, a cross, or a cross cut out of a
// grey disc (the clear button of a text field). Takes no touches.
class GlyphView : public View {
public:
    enum class Glyph { Tick, Cross, ClearDisc };

    static std::shared_ptr<GlyphView> make(Glyph glyph, const Rect& frame = {});
    GlyphView(Glyph glyph, const Rect& frame);

    Glyph glyph() const { return m_glyph; }
    void setGlyph(Glyph glyph);

    void automationProperties(AutomationProperties& properties) const override;

protected:
    void draw(Painter& painter) override;

private:
    Glyph m_glyph { Glyph::Tick };
};

} // namespace kit

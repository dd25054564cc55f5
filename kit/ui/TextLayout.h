#pragma once

#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/Geometry.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

typedef struct _cairo cairo_t;

namespace kit {

enum class TextAlignment { Left, Center, Right, Justified };

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// One laid-out piece of text (Pango): measures it and draws it. Lines wrap at the width, stop
// at the line limit or the height limit, and the last visible line is truncated by the line
// break mode. Main thread only.
class TextLayout {
public:
    TextLayout(std::string text, const Font& font);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // 0 or less: no wrapping width.
    void setWidth(double width);
    // 0: no limit.
    void setMaximumLines(int lines);
    // 0 or less: no limit.
    void setMaximumHeight(double height);
    void setAlignment(TextAlignment alignment);
    void setLineBreakMode(LineBreakMode mode);

    // Draws the bytes [start, end) of the text in `color`, underlined (a link in a page).
    void addUnderlinedSpan(std::size_t start, std::size_t end, const Color& color);
    // The byte offset of the character at `point` (from the layout's top-left corner); nothing
    // when the point is off the text.
    std::optional<std::size_t> indexAt(Point point) const;

    // The size the text takes, in points, rounded up to whole points.
    Size size() const;
    // Draws the text with its top-left corner at `origin` (in the context's user space).
    void draw(cairo_t* cairo, Point origin, const Color& color) const;

private:
    void apply() const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kit

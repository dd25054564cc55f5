#pragma once

#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/Geometry.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // Where a caret before byte `index` of the first line stands, in points from the layout's
    // left edge (the text's end: after its last character).
    double caretX(std::size_t index) const;
    // The caret position (a byte offset) on the first line nearest to `x` points from the left.
    std::size_t caretIndexAt(double x) const;
    // Where a caret may stand in a UTF-8 text: 0, the start of each user-perceived character
    // (grapheme cluster: a letter with its marks, an emoji sequence, a flag) and the end. A text
    // that is not valid UTF-8 stops at each code point's lead byte.
    static std::vector<std::size_t> caretStops(std::string_view text);

    // The size the text takes, in points, rounded up to whole points.
    Size size() const;
    // Whether the limits cut the text: an ellipsis, or lines below the last one shown.
    bool isTruncated() const;
    // Draws the text with its top-left corner at `origin` (in the context's user space).
    void draw(cairo_t* cairo, Point origin, const Color& color) const;

private:
    void apply() const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kit

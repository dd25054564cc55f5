/*
 * Wraps one PangoLayout, built on a context shared by every layout, to measure, hit-test and draw
 * a text under a width, a line limit, a height limit and a line break mode. Each setter that
 * touches those limits stores its value and calls apply, which works out Pango's wrap, ellipsis
 * and height settings from all of them together, so the setters may come in any order. Truncating
 * modes with a width let Pango cut and ellipsize the text; in every other case visibleHeight finds
 * the last line that fits, and size, isTruncated and draw all measure or clip by it. Caret and
 * hit-test helpers work in UTF-8 byte offsets, as Pango's indexes do.
 */
#include "kit/ui/TextLayout.h"

#include "kit/base/MainThread.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kit {

namespace {

// One Pango context for all text: 72 dots per inch so a point is one user-space unit, and no
// hinting of metrics so a text measures the same at every scale it is drawn at.
PangoContext* sharedContext()
{
    // Built once, on the first call, and never freed; every layout made afterwards shares it.
    static PangoContext* context = [] {
        PangoContext* created = pango_font_map_create_context(pango_cairo_font_map_get_default());
        pango_cairo_context_set_resolution(created, 72);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(created, options);
        // Pango keeps its own copy of the options, so they can be destroyed as soon as they are
        // set.
        cairo_font_options_destroy(options);
        return created;
    }();
    return context;
}

// Maps the five weights one to one; the final return covers a value outside the enum.
PangoWeight pangoWeight(Font::Weight weight)
{
    switch (weight) {
    case Font::Weight::UltraLight:
        return PANGO_WEIGHT_ULTRALIGHT;
    case Font::Weight::Light:
        return PANGO_WEIGHT_LIGHT;
    case Font::Weight::Regular:
        return PANGO_WEIGHT_NORMAL;
    case Font::Weight::Medium:
        return PANGO_WEIGHT_MEDIUM;
    case Font::Weight::Bold:
        return PANGO_WEIGHT_BOLD;
    }
    return PANGO_WEIGHT_NORMAL;
}

int pangoUnits(double points)
{
    return static_cast<int>(std::lround(points * PANGO_SCALE));
}

// WordWrap, CharWrap and Clip are not truncating: they wrap and are cut off without an ellipsis.
bool truncates(LineBreakMode mode)
{
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail
        || mode == LineBreakMode::TruncateMiddle;
}

} // namespace

// Owns the Pango layout, which the destructor releases; a limit of 0 means there is none.
struct TextLayout::Impl {
    PangoLayout* layout { nullptr };
    int maximumLines { 0 };
    double maximumHeight { 0 };
    LineBreakMode lineBreakMode { LineBreakMode::WordWrap };

    // The bottom, in points, of the last line that the limits let show. Truncating modes are
    // cut to their limits by Pango itself.
    double visibleHeight() const
    {
        // Here apply has already given Pango the line or height limit and an ellipsis, so the
        // layout's own extents stop at the last shown line.
        if (truncates(lineBreakMode) && pango_layout_get_width(layout) >= 0) {
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            return static_cast<double>(logical.height) / PANGO_SCALE;
        }
        // Otherwise walk the lines from the top and stop at the first one past either limit.
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        double bottom = 0;
        int line = 0;
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            double lineBottom = static_cast<double>(logical.y + logical.height) / PANGO_SCALE;
            bool overLineLimit = maximumLines > 0 && line >= maximumLines;
            bool overHeight = maximumHeight > 0 && line > 0 && lineBottom > maximumHeight + 0.5;
            if (overLineLimit || overHeight)
                break;
            bottom = lineBottom;
            ++line;
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        return bottom;
    }
};

TextLayout::TextLayout(std::string text, const Font& font)
    : m_impl(std::make_unique<Impl>())
{
    KIT_ASSERT_MAIN_THREAD();
    m_impl->layout = pango_layout_new(sharedContext());
    PangoFontDescription* description = pango_font_description_new();
    auto families = font.familyList();
    pango_font_description_set_family(description, families.c_str());
    pango_font_description_set_weight(description, pangoWeight(font.weight()));
    pango_font_description_set_style(description, font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // The size is absolute, in Pango units, and kept at 1 unit or more so a zero or negative font
    // size still yields a usable description.
    pango_font_description_set_absolute_size(description, std::max(1, pangoUnits(font.size())));
    pango_layout_set_font_description(m_impl->layout, description);
    pango_font_description_free(description);
    // The byte length is passed explicitly rather than relying on a terminating zero.
    pango_layout_set_text(m_impl->layout, text.c_str(), static_cast<int>(text.size()));
    // Sets the default wrap mode before any setter runs.
    apply();
}

TextLayout::~TextLayout()
{
    g_object_unref(m_impl->layout);
}

void TextLayout::setWidth(double width)
{
    // Pango takes -1 as no wrapping width; apply runs again because truncation only takes effect
    // with a width.
    pango_layout_set_width(m_impl->layout, width > 0 ? pangoUnits(width) : -1);
    apply();
}

void TextLayout::setMaximumLines(int lines)
{
    // Negative counts become 0, no limit.
    m_impl->maximumLines = std::max(0, lines);
    apply();
}

void TextLayout::setMaximumHeight(double height)
{
    m_impl->maximumHeight = std::max(0.0, height);
    apply();
}

// Alignment does not change where lines break or how many show, so apply is not needed here.
void TextLayout::setAlignment(TextAlignment alignment)
{
    PangoAlignment pango = PANGO_ALIGN_LEFT;
    if (alignment == TextAlignment::Center)
        pango = PANGO_ALIGN_CENTER;
    else if (alignment == TextAlignment::Right)
        pango = PANGO_ALIGN_RIGHT;
    pango_layout_set_alignment(m_impl->layout, pango);
    // Justification is on only for Justified, which otherwise lays out as left-aligned; each other
    // alignment turns it off again.
    pango_layout_set_justify(m_impl->layout, alignment == TextAlignment::Justified);
}

void TextLayout::setLineBreakMode(LineBreakMode mode)
{
    m_impl->lineBreakMode = mode;
    apply();
}

// Truncating modes let Pango cut the last line with an ellipsis at the line or height limit;
// the others wrap and are cut off below the last line that fits.
void TextLayout::apply() const
{
    PangoLayout* layout = m_impl->layout;
    LineBreakMode mode = m_impl->lineBreakMode;
    // Every mode except CharWrap breaks at words and falls back to characters for a word wider
    // than the line, Clip and the truncating modes included.
    pango_layout_set_wrap(layout, mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    // Without a width there is nothing to ellipsize against; both settings are cleared so that
    // visibleHeight does the cutting instead.
    if (!truncates(mode) || pango_layout_get_width(layout) < 0) {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
        pango_layout_set_height(layout, -1);
        return;
    }
    PangoEllipsizeMode ellipsize = mode == LineBreakMode::TruncateHead ? PANGO_ELLIPSIZE_START
        : mode == LineBreakMode::TruncateMiddle                        ? PANGO_ELLIPSIZE_MIDDLE
                                                                       : PANGO_ELLIPSIZE_END;
    pango_layout_set_ellipsize(layout, ellipsize);
    // A negative height counts lines; without a line limit the text wraps down to the height limit.
    pango_layout_set_height(layout, m_impl->maximumLines > 0 ? -m_impl->maximumLines : G_MAXINT);
    // The line limit is tried first and replaced by the height when still too tall: three 16-point
    // lines under a 40-point limit make 48, over 40.5, so the height becomes 40 points and Pango
    // keeps two lines, the second ellipsized.
    if (m_impl->maximumHeight > 0) {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        if (static_cast<double>(logical.height) / PANGO_SCALE > m_impl->maximumHeight + 0.5)
            pango_layout_set_height(layout, pangoUnits(m_impl->maximumHeight));
    }
}

void TextLayout::addUnderlinedSpan(std::size_t start, std::size_t end, const Color& color)
{
    // Offsets are bytes of the layout's text; an empty, reversed or out-of-range span is dropped
    // without a change.
    std::size_t length = std::strlen(pango_layout_get_text(m_impl->layout));
    if (start >= end || end > length)
        return;
    PangoAttrList* list = pango_layout_get_attributes(m_impl->layout);
    // Spans pile up on the existing list: its reference is taken here and released after the
    // layout is given the list, and a fresh list is made on the first span.
    list = list ? pango_attr_list_ref(list) : pango_attr_list_new();
    // Clamps each channel to 0..1 and scales it to 16 bits: 0.5 gives lround(32767.5), 32768.
    auto channel = [](double value) { return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535)); };
    for (PangoAttribute* attribute :
        { pango_attr_foreground_new(channel(color.red()), channel(color.green()), channel(color.blue())),
            pango_attr_underline_new(PANGO_UNDERLINE_SINGLE) }) {
        attribute->start_index = static_cast<guint>(start);
        attribute->end_index = static_cast<guint>(end);
        // The list takes ownership of each inserted attribute.
        pango_attr_list_insert(list, attribute);
    }
    pango_layout_set_attributes(m_impl->layout, list);
    pango_attr_list_unref(list);
}

std::optional<std::size_t> TextLayout::indexAt(Point point) const
{
    int index = 0, trailing = 0;
    // Pango answers false for a point outside the text; the trailing part is ignored, so the
    // result is the start of the character under the point.
    if (!pango_layout_xy_to_index(m_impl->layout, pangoUnits(point.x), pangoUnits(point.y), &index, &trailing))
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

double TextLayout::caretX(std::size_t index) const
{
    PangoRectangle strong;
    // Uses the strong cursor and only its x; the index is cast to int for Pango.
    pango_layout_get_cursor_pos(m_impl->layout, static_cast<int>(index), &strong, nullptr);
    return static_cast<double>(strong.x) / PANGO_SCALE;
}

std::size_t TextLayout::caretIndexAt(double x) const
{
    int index = 0, trailing = 0;
    // y of 0 is inside the first line; the return value is ignored because for an x beyond the
    // line Pango still reports the nearest position.
    pango_layout_xy_to_index(m_impl->layout, pangoUnits(x), 0, &index, &trailing);
    // A point on a character's right half stands after the whole character.
    const char* text = pango_layout_get_text(m_impl->layout);
    const char* position = text + index;
    // trailing counts characters past the start of the hit position; each step advances one UTF-8
    // character, stopping at the end of the text.
    for (; trailing > 0 && *position; --trailing)
        position = g_utf8_next_char(position);
    return static_cast<std::size_t>(position - text);
}

std::vector<std::size_t> TextLayout::caretStops(std::string_view text)
{
    std::vector<std::size_t> stops;
    // Invalid UTF-8 falls back to each byte that is not a continuation byte (10xxxxxx): "a" then a
    // lone 0xC3 gives stops 0, 1 and 2.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        for (std::size_t i = 0; i < text.size(); ++i)
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
                stops.push_back(i);
        stops.push_back(text.size());
        return stops;
    }
    auto characters = static_cast<std::size_t>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
    // Pango fills one entry per character plus one for the position after the last.
    std::vector<PangoLogAttr> attributes(characters + 1);
    // Level -1 leaves the paragraph direction to Pango.
    pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1, pango_language_get_default(), attributes.data(),
        static_cast<int>(attributes.size()));
    const char* position = text.data();
    for (std::size_t i = 0; i <= characters; ++i) {
        // The start and end are stops even when Pango does not flag them: "e" with a combining
        // acute (3 bytes, 2 characters) gives 0 and 3 only.
        if (attributes[i].is_cursor_position || i == 0 || i == characters)
            stops.push_back(static_cast<std::size_t>(position - text.data()));
        if (i < characters)
            position = g_utf8_next_char(position);
    }
    return stops;
}

Size TextLayout::size() const
{
    PangoRectangle logical;
    pango_layout_get_extents(m_impl->layout, nullptr, &logical);
    double width = static_cast<double>(logical.width) / PANGO_SCALE;
    // The width counts every line, including those below the cut; the 0.001 slack keeps float
    // noise from adding a point: 20.0004 stays 20, 20.3 becomes 21.
    return { std::ceil(width - 0.001), std::ceil(m_impl->visibleHeight() - 0.001) };
}

bool TextLayout::isTruncated() const
{
    // An ellipsis covers the truncating modes; for the rest, hidden lines show as a full height
    // more than half a point over the visible one.
    if (pango_layout_is_ellipsized(m_impl->layout))
        return true;
    PangoRectangle logical;
    pango_layout_get_extents(m_impl->layout, nullptr, &logical);
    return m_impl->visibleHeight() + 0.5 < static_cast<double>(logical.height) / PANGO_SCALE;
}

void TextLayout::draw(cairo_t* cairo, Point origin, const Color& color) const
{
    cairo_save(cairo);
    double visible = m_impl->visibleHeight();
    PangoRectangle logical;
    pango_layout_get_extents(m_impl->layout, nullptr, &logical);
    // Clips only when lines are cut off, with a rectangle wide enough that only its bottom edge,
    // the visible height, matters.
    if (visible + 0.5 < static_cast<double>(logical.height) / PANGO_SCALE) {
        cairo_rectangle(cairo, origin.x - 1e5, origin.y, 2e5, visible);
        cairo_clip(cairo);
    }
    // Spans from addUnderlinedSpan carry their own foreground and override this colour.
    cairo_set_source_rgba(cairo, color.red(), color.green(), color.blue(), color.alpha());
    // The current point becomes the layout's top-left corner.
    cairo_move_to(cairo, origin.x, origin.y);
    pango_cairo_show_layout(cairo, m_impl->layout);
    // Drops the clip and source colour so the caller's state is unchanged.
    cairo_restore(cairo);
}

} // namespace kit

/*
 * Wraps a cairo context with helpers for shapes, lines, text and images. Shapes build a path
 * through addRoundedRect, then fill or stroke it. Images go through paintPart, which clips to the
 * target, scales the pixel surface into it and picks a filter from the final device transform.
 * Resizable images are split into nine parts, and the tinted and dimmed variants render the image
 * into a group that they reuse as a mask.
 */
#include "kit/ui/Painter.h"

#include "kit/ui/TextLayout.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

void setSource(cairo_t* cairo, const Color& color)
{
    cairo_set_source_rgba(cairo, color.red(), color.green(), color.blue(), color.alpha());
}

bool isWhole(double value)
{
    return std::abs(value - std::round(value)) < 1e-6;
}

// The filter for an image whose pixel (0, 0) lies at `origin` in the context's user space.
cairo_filter_t filterFor(cairo_t* cairo, Point origin)
{
    cairo_matrix_t m;
    cairo_get_matrix(cairo, &m);
    double x = origin.x, y = origin.y;
    cairo_matrix_transform_point(&m, &x, &y);
    // Only a transform that is axis-aligned, unflipped and puts the image's first pixel on a
    // device pixel corner can copy pixels one to one.
    bool onWholePixels = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0 && isWhole(x) && isWhole(y);
    // The hypot of each matrix column is how long one user unit along x, and along y, becomes in
    // device space, whatever the rotation.
    switch (Painter::imageFilter(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy), onWholePixels)) {
    case Painter::ImageFilter::Nearest:
        return CAIRO_FILTER_NEAREST;
    case Painter::ImageFilter::Bilinear:
        return CAIRO_FILTER_BILINEAR;
    case Painter::ImageFilter::Good:
        break;
    }
    return CAIRO_FILTER_GOOD;
}

// Draws the part `source` (in the image's points) of the image scaled into `destination`.
void paintPart(cairo_t* cairo, const Image& image, const Rect& source, const Rect& destination, double opacity)
{
    // Empty slices, such as a middle column squeezed to zero width, draw nothing.
    if (source.width() <= 0 || source.height() <= 0 || destination.width() <= 0 || destination.height() <= 0)
        return;
    cairo_save(cairo);
    cairo_rectangle(cairo, destination.x(), destination.y(), destination.width(), destination.height());
    cairo_clip(cairo);
    cairo_translate(cairo, destination.x(), destination.y());
    double scale = image.scale();
    // The surface is in pixels and the source in points. A 10-point slice of a scale-2 image is 20
    // pixels, so fitting it into 40 points scales by 2.
    cairo_scale(cairo, destination.width() / (source.width() * scale),
        destination.height() / (source.height() * scale));
    cairo_set_source_surface(cairo, image.surface(), -source.x() * scale, -source.y() * scale);
    // PAD repeats edge pixels, so filtering near the image's outer edge blends with those pixels
    // rather than with transparency.
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cairo), filterFor(cairo, { -source.x() * scale, -source.y() * scale }));
    cairo_paint_with_alpha(cairo, opacity);
    cairo_restore(cairo);
}

} // namespace

Painter::Saver::Saver(Painter& painter)
    : m_painter(painter)
{
    // Saver pairs cairo_save with cairo_restore at scope exit, so any transform, clip or source
    // set while it lives is undone on every return path.
    cairo_save(painter.m_cairo);
}

Painter::Saver::~Saver()
{
    cairo_restore(m_painter.m_cairo);
}

void Painter::addRoundedRect(cairo_t* cairo, const Rect& r, double radius)
{
    Rect rect = r.standardized();
    // The radius is limited to half the shorter side so opposite arcs never overlap: a 20 by 10
    // rect with radius 8 gets radius 5. Standardizing first keeps a negative width from making
    // this limit negative.
    radius = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (radius <= 0) {
        cairo_rectangle(cairo, rect.x(), rect.y(), rect.width(), rect.height());
        return;
    }
    // A new sub-path keeps the first arc from being joined by a line to an earlier current point.
    // The four arcs then go round the corners from the top right, and the path is closed.
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, rect.maxX() - radius, rect.minY() + radius, radius, -M_PI / 2, 0);
    cairo_arc(cairo, rect.maxX() - radius, rect.maxY() - radius, radius, 0, M_PI / 2);
    cairo_arc(cairo, rect.minX() + radius, rect.maxY() - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cairo, rect.minX() + radius, rect.minY() + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cairo);
}

Painter::ImageFilter Painter::imageFilter(double scaleX, double scaleY, bool onWholePixels)
{
    // Bilinear reads two by two pixels for each it writes: down to half the size nothing is skipped.
    constexpr double kBilinearDownScale = 0.5;
    constexpr double kSameSize = 1e-9;
    // Exact unit scale on whole pixels needs no interpolation, so nearest copies pixels unchanged.
    if (onWholePixels && std::abs(scaleX - 1) < kSameSize && std::abs(scaleY - 1) < kSameSize)
        return ImageFilter::Nearest;
    if (std::min(scaleX, scaleY) >= kBilinearDownScale)
        return ImageFilter::Bilinear;
    // Below half size, for example a scale of 0.25, bilinear would skip source pixels, so the
    // better filter is used.
    return ImageFilter::Good;
}

void Painter::translate(double dx, double dy)
{
    cairo_translate(m_cairo, dx, dy);
}

void Painter::concat(const AffineTransform& t)
{
    cairo_matrix_t matrix { t.a(), t.b(), t.c(), t.d(), t.tx(), t.ty() };
    cairo_transform(m_cairo, &matrix);
}

void Painter::clip(const Rect& rect, double cornerRadius)
{
    addRoundedRect(m_cairo, rect, cornerRadius);
    cairo_clip(m_cairo);
}

void Painter::fillRect(const Rect& rect, const Color& color, double cornerRadius)
{
    if (color.isClear())
        return;
    addRoundedRect(m_cairo, rect, cornerRadius);
    setSource(m_cairo, color);
    cairo_fill(m_cairo);
}

void Painter::strokeRect(const Rect& rect, const Color& color, double lineWidth, double cornerRadius)
{
    if (color.isClear() || lineWidth <= 0)
        return;
    addRoundedRect(m_cairo, rect, cornerRadius);
    setSource(m_cairo, color);
    cairo_set_line_width(m_cairo, lineWidth);
    cairo_stroke(m_cairo);
}

void Painter::fillEllipse(const Rect& rect, const Color& color)
{
    if (rect.isEmpty())
        return;
    // The unit circle is drawn under a scale, and the state is restored before filling. The path
    // keeps its scaled shape because the cairo path is not part of the saved state.
    cairo_save(m_cairo);
    cairo_translate(m_cairo, rect.midX(), rect.midY());
    cairo_scale(m_cairo, rect.width() / 2, rect.height() / 2);
    cairo_arc(m_cairo, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(m_cairo);
    setSource(m_cairo, color);
    cairo_fill(m_cairo);
}

void Painter::strokeArc(Point center, double radius, double startAngle, double endAngle, const Color& color,
    double lineWidth, bool roundCaps)
{
    cairo_new_path(m_cairo);
    cairo_arc(m_cairo, center.x, center.y, radius, startAngle, endAngle);
    setSource(m_cairo, color);
    cairo_set_line_width(m_cairo, lineWidth);
    cairo_set_line_cap(m_cairo, roundCaps ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_stroke(m_cairo);
}

void Painter::drawLine(Point from, Point to, const Color& color, double lineWidth, bool roundCaps)
{
    cairo_move_to(m_cairo, from.x, from.y);
    cairo_line_to(m_cairo, to.x, to.y);
    setSource(m_cairo, color);
    cairo_set_line_width(m_cairo, lineWidth);
    cairo_set_line_cap(m_cairo, roundCaps ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_stroke(m_cairo);
}

void Painter::drawImageTinted(const Image& image, const Rect& rect, const Color& tint)
{
    if (image.isEmpty())
        return;
    // The image is rendered into a group and its alpha is used as a mask, so the tint fills only
    // where the image is opaque.
    cairo_push_group(m_cairo);
    drawImage(image, rect, 1);
    cairo_pattern_t* shape = cairo_pop_group(m_cairo);
    setSource(m_cairo, tint);
    cairo_mask(m_cairo, shape);
    cairo_pattern_destroy(shape);
}

void Painter::drawImageDimmed(const Image& image, const Rect& rect)
{
    if (image.isEmpty())
        return;
    cairo_push_group(m_cairo);
    drawImage(image, rect, 1);
    cairo_pattern_t* shape = cairo_pop_group(m_cairo);
    cairo_set_source(m_cairo, shape);
    cairo_paint(m_cairo);
    // After the image is painted, a 30% black is laid over the image's own shape only, darkening
    // it without touching its surroundings.
    cairo_set_source_rgba(m_cairo, 0, 0, 0, 0.3);
    cairo_mask(m_cairo, shape);
    cairo_pattern_destroy(shape);
}

void Painter::drawText(const TextLayout& layout, Point origin, const Color& color)
{
    layout.draw(m_cairo, origin, color);
}

// A resizable image is cut in nine by its caps: corners keep their size, edges stretch along
// their length and the middle both ways.
void Painter::drawImage(const Image& image, const Rect& r, double opacity)
{
    if (image.isEmpty() || r.isEmpty() || opacity <= 0)
        return;
    Rect rect = r.standardized();
    Size size = image.size();
    if (!image.isResizable()) {
        paintPart(m_cairo, image, { 0, 0, size.width, size.height }, rect, opacity);
        return;
    }
    EdgeInsets caps = image.capInsets();
    // The right and bottom caps are clamped to what the left and top caps leave, so the caps never
    // exceed the image.
    double left = std::clamp(caps.left, 0.0, size.width), right = std::clamp(caps.right, 0.0, size.width - left);
    double top = std::clamp(caps.top, 0.0, size.height), bottom = std::clamp(caps.bottom, 0.0, size.height - top);
    // A target smaller than the caps shrinks the caps in proportion.
    double fitX = std::min(1.0, rect.width() / std::max(left + right, 1e-9));
    double fitY = std::min(1.0, rect.height() / std::max(top + bottom, 1e-9));
    double sourceX[] = { 0, left, size.width - right, size.width };
    double sourceY[] = { 0, top, size.height - bottom, size.height };
    // For an image 30 wide with caps 10 and 10 drawn 100 wide at x, the source edges 0, 10, 20, 30
    // map to x, x + 10, x + 90, x + 100.
    double targetX[] = { rect.minX(), rect.minX() + left * fitX, rect.maxX() - right * fitX, rect.maxX() };
    double targetY[] = { rect.minY(), rect.minY() + top * fitY, rect.maxY() - bottom * fitY, rect.maxY() };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Rect source { sourceX[column], sourceY[row], sourceX[column + 1] - sourceX[column],
                sourceY[row + 1] - sourceY[row] };
            Rect target { targetX[column], targetY[row], targetX[column + 1] - targetX[column],
                targetY[row + 1] - targetY[row] };
            paintPart(m_cairo, image, source, target, opacity);
        }
    }
}

} // namespace kit

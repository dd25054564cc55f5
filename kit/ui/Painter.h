#pragma once

#include "kit/ui/AffineTransform.h"
#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"

typedef struct _cairo cairo_t;

namespace kit {

class TextLayout;

// What a view draws its own content with, in its bounds' coordinates. A thin layer over
// Cairo; `cairo()` is there for drawing this class does not offer.
class Painter {
public:
    explicit Painter(cairo_t* cairo)
        : m_cairo(cairo)
    {
    }

    cairo_t* cairo() const { return m_cairo; }

    // Keeps the drawing state (transform, clip) for the scope of one object.
    class Saver {
    public:
        explicit Saver(Painter& painter);
        ~Saver();
        Saver(const Saver&) = delete;
        Saver& operator=(const Saver&) = delete;

    private:
        Painter& m_painter;
    };

    void translate(double dx, double dy);
    void concat(const AffineTransform& transform);
    void clip(const Rect& rect, double cornerRadius = 0);

    void fillRect(const Rect& rect, const Color& color, double cornerRadius = 0);
    void strokeRect(const Rect& rect, const Color& color, double lineWidth, double cornerRadius = 0);
    void fillEllipse(const Rect& rect, const Color& color);
    void strokeArc(Point center, double radius, double startAngle, double endAngle, const Color& color,
        double lineWidth, bool roundCaps = false);
    void drawLine(Point from, Point to, const Color& color, double lineWidth, bool roundCaps = false);

    // Scales the image into `rect`; a resizable image stretches only between its caps.
    void drawImage(const Image& image, const Rect& rect, double opacity = 1);
    // The image's shape filled with one colour (a template image, tinted).
    void drawImageTinted(const Image& image, const Rect& rect, const Color& tint);
    // The image darkened, as a pressed button shows it.
    void drawImageDimmed(const Image& image, const Rect& rect);

    void drawText(const TextLayout& layout, Point origin, const Color& color);

    // Adds a rounded-rectangle path (used by the renderer too).
    static void addRoundedRect(cairo_t* cairo, const Rect& rect, double radius);

    // How an image's pixels are resampled onto the target's. Each costs more than the one before.
    enum class ImageFilter {
        Nearest,  // a plain copy: each pixel lands on one of the target's
        Bilinear, // up-scales and down-scales to half the size
        Good,     // stronger down-scales, where bilinear would drop pixels and flicker
    };
    // The filter for an image drawn at `scaleX` × `scaleY` target pixels per image pixel;
    // `onWholePixels`: at 1 to 1, its pixels fall exactly on the target's.
    static ImageFilter imageFilter(double scaleX, double scaleY, bool onWholePixels);

private:
    cairo_t* m_cairo { nullptr };
};

} // namespace kit

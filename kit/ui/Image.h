#pragma once

#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

typedef struct _cairo_surface cairo_surface_t;

namespace kit {

// A picture: pixels at a scale (pixels per point), shared between copies. An image that could
// not be had (a missing name, undecodable data) is empty: size 0, still safe to lay out and
// draw. A resizable image keeps its cap insets (in points) and stretches only its middle.
// Images are handed between threads freely; drawing happens on the main thread. Decoding outside
// bytes (fromData, fromFile) is background work: at most two decodes run at once and others wait
// their turn, so the main thread never decodes (a debug check stops it) and hands bytes to
// ImageLoader instead.
class Image {
public:
    Image() = default;

    // A named picture of the app: resources/images/<name>@2x.png (drawn at scale 2) or
    // <name>.png (scale 1). Decoded once, on first use, on the asking thread (the main thread
    // too: the app's own pictures are small), without waiting for a decode slot, and kept.
    static Image named(std::string_view name);
    // A `size`-point image filled with `color`, at scale 1.
    static Image solidColor(const Color& color, Size size);
    // PNG, JPEG or GIF (first frame) bytes, at scale 1. Empty for a picture whose decoded pixels
    // would pass 64 MiB (4,096 × 4,096): refused from its header, before decoding. Waits for a
    // decode slot; never on the main thread.
    static Image fromData(std::span<const std::uint8_t> bytes);
    // PNG, JPEG or GIF bytes decoded to cover `coverWidth` × `coverHeight` pixels: the aspect kept, both sides at
    // least the cover's (or the picture's own, when it is smaller: never enlarged), as small as that allows. JPEG
    // decodes at a reduced size where it can; the rest is scaled down once here, with a good filter. Zero sides mean
    // the full size. At scale 1; the budget, the decode slot and the thread as fromData(bytes), the budget judged on
    // the full size.
    static Image fromData(std::span<const std::uint8_t> bytes, int coverWidth, int coverHeight);
    // The same for a file's bytes, at `scale`; never on the main thread.
    static Image fromFile(const std::filesystem::path& path, double scale = 1);
    // Premultiplied ARGB32 pixels in Cairo's layout, copied.
    static Image fromPixels(int width, int height, int stride, std::span<const std::uint8_t> pixels, double scale);

    bool isEmpty() const { return !m_pixels; }
    // Size in points (pixels ÷ scale).
    Size size() const;
    double scale() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // The name it was loaded by; empty for other images.
    const std::string& name() const { return m_name; }

    Image resizable(const EdgeInsets& capInsets) const;
    bool isResizable() const { return m_resizable; }
    const EdgeInsets& capInsets() const { return m_capInsets; }

    // The pixels, for drawing; null for an empty image.
    cairo_surface_t* surface() const;

    // Same pixels, name and caps.
    friend bool operator==(const Image& a, const Image& b);

    // One of the two decode slots, held while the object lives (waiting for one to come free).
    // Tests hold both to stand for large pictures decoding in the background.
    class DecodeSlot {
    public:
        DecodeSlot();
        ~DecodeSlot();
        DecodeSlot(const DecodeSlot&) = delete;
        DecodeSlot& operator=(const DecodeSlot&) = delete;
    };

private:
    static Image decode(std::span<const std::uint8_t> bytes, int coverWidth, int coverHeight, bool inSlot);
    static Image load(const std::filesystem::path& path, double scale, bool inSlot);

    struct Pixels;
    std::shared_ptr<const Pixels> m_pixels;
    std::string m_name;
    EdgeInsets m_capInsets;
    bool m_resizable { false };
};

} // namespace kit

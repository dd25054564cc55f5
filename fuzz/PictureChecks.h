#pragma once

// What must hold for any bytes given as a picture, shared by the fuzz target and the replay of
// its corpus in the tests. Returns false when a property fails; a crash or sanitizer report
// fails by itself. Call it off the main thread (pictures are decoded in the background).

#include "kit/ui/Image.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <span>

namespace fuzzcheck {

// The cover a poster tile asks for in the checks.
constexpr int kCoverWidth = 24;
constexpr int kCoverHeight = 32;

// Premultiplied pixels: no colour above its alpha.
inline bool isPremultiplied(const kit::Image& image)
{
    cairo_surface_t* surface = image.surface();
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, data + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4, 4);
            const std::uint32_t alpha = pixel >> 24;
            if ((pixel >> 16 & 0xff) > alpha || (pixel >> 8 & 0xff) > alpha || (pixel & 0xff) > alpha)
                return false;
        }
    }
    return true;
}

// Whatever decodes is premultiplied and within the budget's sides; decoded for a cover, it is no
// larger than the picture and covers the cover (or is the picture's own size).
inline bool checkPicture(std::span<const std::uint8_t> bytes)
{
    const kit::Image full = kit::Image::fromData(bytes);
    if (!full.isEmpty() && (full.pixelWidth() > 16384 || full.pixelHeight() > 16384 || !isPremultiplied(full)))
        return false;
    const kit::Image tile = kit::Image::fromData(bytes, kCoverWidth, kCoverHeight);
    if (tile.isEmpty())
        return true;
    if (!isPremultiplied(tile))
        return false;
    if (full.isEmpty())
        return true;
    const bool fullSize = tile.pixelWidth() == full.pixelWidth() && tile.pixelHeight() == full.pixelHeight();
    const bool covers = tile.pixelWidth() >= kCoverWidth && tile.pixelHeight() >= kCoverHeight;
    return tile.pixelWidth() <= full.pixelWidth() && tile.pixelHeight() <= full.pixelHeight() && (fullSize || covers);
}

} // namespace fuzzcheck

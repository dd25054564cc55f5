#pragma once

typedef struct _cairo_surface cairo_surface_t;

namespace kit {

// Down-scaling of decoded pictures to the size a view shows them at.
namespace PictureScaler {

struct PixelSize {
    int width { 0 };
    int height { 0 };
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The size a `width` × `height` picture is decoded to for covering `coverWidth` × `coverHeight`:
// the aspect kept, both sides at least the cover's, as small as that allows; never larger than the
// picture. A cover side of zero (or less) asks for the full size.
PixelSize coverSize(int width, int height, int coverWidth, int coverHeight);

// A new ARGB32 surface of `size` (no larger than the source's on either side) from `source`, each
// pixel the average of the area it covers (premultiplied pixels average correctly); null when it
// cannot be had.
cairo_surface_t* scaledDown(cairo_surface_t* source, PixelSize size);

} // namespace PictureScaler

} // namespace kit

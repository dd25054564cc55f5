/*
 * Allocates ARGB32 pixel memory with malloc and wraps it in a Cairo image surface. The buffer is
 * attached to the surface as user data with free as its destructor, so destroying the surface
 * releases it.
 */
#include "kit/ui/PictureSurface.h"

#include <cairo.h>

#include <cstdlib>

namespace kit {

namespace {

const cairo_user_data_key_t s_pixelsKey {};

} // namespace

cairo_surface_t* newPictureSurface(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    // Cairo returns a negative stride when the width is too large to represent.
    if (stride <= 0)
        return nullptr;
    // Cairo would clear its own buffer; these pixels are all about to be written.
    auto* pixels = static_cast<unsigned char*>(
        std::malloc(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height)));
    if (!pixels)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    // If creating the surface or attaching the buffer fails, the buffer is freed here, because no
    // user data was attached to free it.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
        || cairo_surface_set_user_data(surface, &s_pixelsKey, pixels, std::free) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        std::free(pixels);
        return nullptr;
    }
    return surface;
}

} // namespace kit

#pragma once

typedef struct _cairo_surface cairo_surface_t;

namespace kit {

// A new Cairo ARGB32 surface for a decoder or a scaler to fill whole, ready to be written (its
// pixels not cleared first: every one is written); null when it cannot be had.
cairo_surface_t* newPictureSurface(int width, int height);

} // namespace kit

#pragma once

#include "kit/ui/Screen.h"

#include <cairo.h>

#include <memory>

using WindowSurface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// A surface of the screen's pixel size, as the window backend keeps from frame to frame.
inline WindowSurface makeWindowSurface()
{
    kit::Size pixels = kit::Screen::main().pixelSize();
    return { cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pixels.width),
                 static_cast<int>(pixels.height)),
        cairo_surface_destroy };
}

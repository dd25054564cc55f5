#pragma once

#include "kit/ui/Image.h"

#include <filesystem>

typedef struct _cairo cairo_t;

namespace kit {

class View;
class Window;

// Draws view trees with Cairo, as the screen shows them (animations included): frames, bounds
// and transforms, background colours, alpha, hidden views, clipping with rounded corners,
// borders, shadows and each view's own content. For a window it adds the status bar and the
// brightness dimming.
class Renderer {
public:
    // Draws `view` and its subviews in its superview's coordinates.
    static void drawView(cairo_t* cairo, View& view);
    // Draws the window, status bar and dimming, in points (scale the context for pixels).
    static void drawWindow(cairo_t* cairo, Window& window);
    // The window at the screen's scale, laid out first.
    static Image renderWindow(Window& window);
    // Writes the window as a PNG; false when it cannot be written.
    static bool snapshot(Window& window, const std::filesystem::path& path);

private:
    static void drawShadow(cairo_t* cairo, const View& view, const Rect& local, Point boundsOrigin);
    static void drawStatusBar(cairo_t* cairo, const Window& window);
};

} // namespace kit

#pragma once

#include "kit/ui/DamageRegion.h"
#include "kit/ui/Image.h"
#include "kit/ui/View.h"

#include <filesystem>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace kit {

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
    // Draws the damaged parts of the window into a surface kept from the frames before (at the
    // screen's scale), leaving the rest as it was; returns the pixels it drew.
    static std::vector<PixelRect> redraw(cairo_surface_t* kept, Window& window, const DamageRegion& damage);
    // Draws the stale kept pixels of the rasterized views (cells) that the damaged parts of the
    // window show, and nothing else: the next redraw of that damage then only copies them. A loop
    // that waits for the display does this while it waits, so that cells just scrolled into view
    // are not drawn in the time between a frame's start and its present.
    static void drawKeptAhead(cairo_surface_t* kept, Window& window, const DamageRegion& damage);
    // The window at the screen's scale, laid out first.
    static Image renderWindow(Window& window);
    // Writes the window as a PNG; false when it cannot be written.
    static bool snapshot(Window& window, const std::filesystem::path& path);

    // The status bar's clock ("09:41") and where the bar lies in the window.
    static std::string clockText();
    static Rect statusBarRect(const Window& window);

private:
    // What a pass over the tree draws: everything, or only the stale kept pixels it comes across
    // (copying none into place).
    enum class Pass { Everything, KeptPixels };

    static void drawView(cairo_t* cairo, View& view, Pass pass);
    // The view's background, drawing, subviews and border from its top-left corner, at `alpha`.
    static void drawContent(cairo_t* cairo, View& view, const View::Presentation& p, double alpha, Pass pass);
    // A rasterized view's kept pixels copied into place (drawn into them first when stale); false
    // when they cannot stand for it here (then it is drawn as any other).
    static bool drawKept(cairo_t* cairo, View& view, const View::Presentation& p, Pass pass);
    // A context on `kept` in points, clipped to the damage's pixels (`rects`); null when none.
    static cairo_t* damagedContext(cairo_surface_t* kept, const DamageRegion& damage, std::vector<PixelRect>& rects);
    static bool animatesInside(const View& view);
    static Rect reachOf(const View& view, const View::Presentation& p);
    static void scrollBy(cairo_t* cairo, Point origin);
    static void drawOwnBackground(cairo_t* cairo, const View& view, const View::Presentation& p, const Rect& local);
    static void drawShadow(cairo_t* cairo, const View& view, const Rect& local, Point boundsOrigin);
    static void drawStatusBar(cairo_t* cairo, const Window& window);
};

} // namespace kit

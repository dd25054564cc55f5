#pragma once

#include "kit/ui/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace kit {

// A view's drawing (its own and its subviews') kept as pixels, so that a view that only moves
// (a cell while its list scrolls) is copied instead of drawn again. The pixels hold the drawing
// at one scale and one sub-pixel phase (where the view's corner falls inside a pixel); a copy
// always lands on whole pixels, so it shows what drawing afresh would. Any change inside the
// view makes the pixels stale (View marks them); a move keeps them.
class RasterCache {
public:
    RasterCache() = default;
    ~RasterCache();
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;

    // What the pixels hold, in the device space of the target the view is drawn into.
    struct Placement {
        double scale { 0 };
        // The fraction of a pixel by which the view's top-left corner is past a whole pixel.
        Point phase;
        // The pixels' top-left corner from the whole pixel before the view's corner.
        int left { 0 };
        int top { 0 };
        int width { 0 };
        int height { 0 };
    };

    // Where the view's corner at `scale` falls on the device (`corner`), how a drawing of `reach`
    // (in the view's coordinates) is placed.
    static Placement place(double scale, Point corner, const Rect& reach);

    // The pixels when they hold a current drawing at `scale` and the phase of `corner`; null
    // otherwise. `origin` is set to the device pixel their top-left corner goes to.
    cairo_surface_t* pixelsFor(double scale, Point corner, Point& origin) const;
    // Pixels for a new drawing of `placement`, cleared; current once drawn (see drawn()).
    cairo_surface_t* prepare(const Placement& placement);
    void drawn() { m_current = true; }
    const Placement& placement() const { return m_placement; }

    // The view's drawing changed: the pixels are stale (kept for the next drawing).
    void invalidate() { m_current = false; }
    // Lets the pixels go (the view left the window).
    void release();
    bool isCurrent() const { return m_current; }

private:
    cairo_surface_t* m_surface { nullptr };
    Placement m_placement;
    bool m_current { false };
};

} // namespace kit

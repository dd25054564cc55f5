#pragma once

#include "kit/ui/Geometry.h"

#include <vector>

namespace kit {

// A rectangle of whole pixels.
struct PixelRect {
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The parts of the window that changed since it was last drawn, in window points: a few
// rectangles, merged as they come in. Rectangles that touch or overlap become one; past a handful
// the two whose union wastes the least area are joined, so a busy frame costs one pass over a few
// areas instead of one per change.
class DamageRegion {
public:
    static constexpr std::size_t kMaximumRects = 8;

    void add(const Rect& rect);
    // Everything within `bounds` (the whole window).
    void addAll(const Rect& bounds);
    void clear() { m_rects.clear(); }

    bool isEmpty() const { return m_rects.empty(); }
    const std::vector<Rect>& rects() const { return m_rects; }
    // The smallest rectangle holding every part.
    Rect bounds() const;
    // The area the parts cover (they never overlap).
    double area() const;
    // The parts at `scale` pixels per point, grown to whole pixels and kept within a surface of
    // `width` × `height` pixels.
    std::vector<PixelRect> pixelRects(double scale, int width, int height) const;

private:
    void mergeClosestPair();

    std::vector<Rect> m_rects;
};

} // namespace kit

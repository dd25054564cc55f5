/*
 * Accumulates changed areas as a short list of disjoint rectangles. add folds each new rectangle
 * into every stored one it touches. If the list then grows past kMaximumRects, mergeClosestPair
 * joins the pair whose union adds the least uncovered area and feeds the result back through add.
 * bounds and area read the list, and pixelRects turns it into whole pixels for a given scale and
 * surface size.
 */
#include "kit/ui/DamageRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit {

namespace {

double areaOf(const Rect& rect)
{
    return rect.width() * rect.height();
}

// Overlapping or sharing an edge: their union wastes nothing worth a second pass.
bool touches(const Rect& a, const Rect& b)
{
    return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() && b.minY() <= a.maxY();
}

} // namespace

void DamageRegion::add(const Rect& rect)
{
    // Standardizing first keeps touches and united working on non-negative sizes; input with zero
    // width or height adds nothing.
    Rect incoming = rect.standardized();
    if (incoming.isEmpty())
        return;
    // Joining may make the union touch others: keep folding until it stands alone.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = m_rects.begin(); it != m_rects.end(); ++it) {
            if (!touches(*it, incoming))
                continue;
            incoming = incoming.united(*it);
            // The iterator is invalid after erase, so the scan starts again from the beginning
            // with the grown rectangle.
            m_rects.erase(it);
            merged = true;
            break;
        }
    }
    m_rects.push_back(incoming);
    while (m_rects.size() > kMaximumRects)
        mergeClosestPair();
}

void DamageRegion::addAll(const Rect& bounds)
{
    m_rects.clear();
    add(bounds);
}

void DamageRegion::mergeClosestPair()
{
    std::size_t first = 0, second = 1;
    double leastWaste = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < m_rects.size(); ++i) {
        for (std::size_t j = i + 1; j < m_rects.size(); ++j) {
            // This is the extra area a merge would cover: 10×10 at (0,0) and 10×10 at (20,0) unite
            // to 30×10, so the waste is 300 − 100 − 100 = 200.
            double waste = areaOf(m_rects[i].united(m_rects[j])) - areaOf(m_rects[i]) - areaOf(m_rects[j]);
            if (waste < leastWaste) {
                leastWaste = waste;
                first = i;
                second = j;
            }
        }
    }
    Rect joined = m_rects[first].united(m_rects[second]);
    // Erasing the later index first keeps first pointing at the same rectangle.
    m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(second));
    m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(first));
    // Re-adding lets the joined rectangle absorb any others it now touches, and it can trigger
    // further merges.
    add(joined);
}

Rect DamageRegion::bounds() const
{
    Rect all;
    for (const Rect& rect : m_rects)
        all = all.united(rect);
    return all;
}

double DamageRegion::area() const
{
    double total = 0;
    for (const Rect& rect : m_rects)
        total += areaOf(rect);
    return total;
}

std::vector<PixelRect> DamageRegion::pixelRects(double scale, int width, int height) const
{
    std::vector<PixelRect> pixels;
    for (const Rect& r : m_rects) {
        // Edges are floored and ceiled outward: at scale 2, minX 0.3 becomes pixel 0 and maxX 1.2
        // becomes pixel 3.
        int left = std::clamp(static_cast<int>(std::floor(r.minX() * scale)), 0, width);
        int top = std::clamp(static_cast<int>(std::floor(r.minY() * scale)), 0, height);
        int right = std::clamp(static_cast<int>(std::ceil(r.maxX() * scale)), 0, width);
        int bottom = std::clamp(static_cast<int>(std::ceil(r.maxY() * scale)), 0, height);
        if (right > left && bottom > top)
            pixels.push_back({ left, top, right - left, bottom - top });
    }
    return pixels;
}

} // namespace kit

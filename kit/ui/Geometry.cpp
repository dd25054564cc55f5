/*
 * Implements rectangle edges, hit testing and set operations so that a negative width or height is
 * measured from the far corner. minX, minY, maxX and maxY take the smaller or larger of the two
 * edges. intersection, united and inset build their results from those edges or from standardized
 * copies.
 */
#include "kit/ui/Geometry.h"

#include <algorithm>

namespace kit {

double Rect::minX() const
{
    return std::min(origin.x, origin.x + size.width);
}
double Rect::minY() const
{
    return std::min(origin.y, origin.y + size.height);
}
double Rect::maxX() const
{
    return std::max(origin.x, origin.x + size.width);
}
double Rect::maxY() const
{
    return std::max(origin.y, origin.y + size.height);
}

bool Rect::contains(Point point) const
{
    return !isEmpty() && point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

bool Rect::intersects(const Rect& other) const
{
    // Rectangles that only share an edge have an empty intersection, so they do not count as
    // intersecting.
    return !intersection(other).isEmpty();
}

// Flips only a negative side: recomputing a side from its edges would lose the last bits of a
// size whose origin is fractional.
Rect Rect::standardized() const
{
    Rect r = *this;
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

Rect Rect::intersection(const Rect& other) const
{
    double left = std::max(minX(), other.minX());
    double top = std::max(minY(), other.minY());
    double right = std::min(maxX(), other.maxX());
    double bottom = std::min(maxY(), other.maxY());
    // Without a positive overlap on both axes, the result is the default rectangle at the origin.
    if (right <= left || bottom <= top)
        return {};
    return { left, top, right - left, bottom - top };
}

Rect Rect::united(const Rect& other) const
{
    // An empty side is ignored rather than stretching the union toward its origin.
    if (isEmpty())
        return other.standardized();
    if (other.isEmpty())
        return standardized();
    double left = std::min(minX(), other.minX());
    double top = std::min(minY(), other.minY());
    return { left, top, std::max(maxX(), other.maxX()) - left, std::max(maxY(), other.maxY()) - top };
}

Rect Rect::offsetBy(double dx, double dy) const
{
    return { origin.x + dx, origin.y + dy, size.width, size.height };
}

Rect Rect::insetBy(double dx, double dy) const
{
    // EdgeInsets takes top, left, bottom, right, so dx insets both horizontal sides and dy both
    // vertical ones.
    return inset({ dy, dx, dy, dx });
}

Rect Rect::inset(const EdgeInsets& insets) const
{
    Rect r = standardized();
    // Insets larger than the size leave a negative width or height.
    return { r.origin.x + insets.left, r.origin.y + insets.top, r.size.width - insets.left - insets.right,
        r.size.height - insets.top - insets.bottom };
}

} // namespace kit

/*
 * Builds and combines 2D affine transforms in row-vector form. The factories make single steps,
 * and the `translated`, `scaled` and `rotated` helpers put a step in front through `concatenated`.
 * `inverted` and the two `apply` overloads then map points and boxes.
 */
#include "kit/ui/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace kit {

AffineTransform AffineTransform::makeTranslation(double tx, double ty)
{
    return { 1, 0, 0, 1, tx, ty };
}

AffineTransform AffineTransform::makeScale(double sx, double sy)
{
    return { sx, 0, 0, sy, 0, 0 };
}

AffineTransform AffineTransform::makeRotation(double radians)
{
    double c = std::cos(radians);
    double s = std::sin(radians);
    return { c, s, -s, c, 0, 0 };
}

AffineTransform AffineTransform::translated(double tx, double ty) const
{
    return makeTranslation(tx, ty).concatenated(*this);
}

AffineTransform AffineTransform::scaled(double sx, double sy) const
{
    return makeScale(sx, sy).concatenated(*this);
}

AffineTransform AffineTransform::rotated(double radians) const
{
    return makeRotation(radians).concatenated(*this);
}

AffineTransform AffineTransform::concatenated(const AffineTransform& t) const
{
    // Row-vector product of this matrix times t, so a point goes through this transform first;
    // e.g. translation (3, 0) concatenated with scale (2, 2) sends (1, 0) to (8, 0).
    return {
        m_a * t.m_a + m_b * t.m_c,
        m_a * t.m_b + m_b * t.m_d,
        m_c * t.m_a + m_d * t.m_c,
        m_c * t.m_b + m_d * t.m_d,
        m_tx * t.m_a + m_ty * t.m_c + t.m_tx,
        m_tx * t.m_b + m_ty * t.m_d + t.m_ty,
    };
}

AffineTransform AffineTransform::inverted() const
{
    double determinant = m_a * m_d - m_b * m_c;
    // A nearly singular matrix, such as makeScale(0, 1), gives the identity rather than dividing
    // by almost zero.
    if (std::abs(determinant) < 1e-12)
        return {};
    double a = m_d / determinant;
    double b = -m_b / determinant;
    double c = -m_c / determinant;
    double d = m_a / determinant;
    // The new translation carries the old one back to the origin; e.g. makeTranslation(3, 5)
    // inverts to a translation of (−3, −5).
    return { a, b, c, d, -(m_tx * a + m_ty * c), -(m_tx * b + m_ty * d) };
}

Point AffineTransform::apply(Point p) const
{
    return { m_a * p.x + m_c * p.y + m_tx, m_b * p.x + m_d * p.y + m_ty };
}

Rect AffineTransform::apply(const Rect& rect) const
{
    // Standardized so minX and maxX name the real edges even for a negative width or height.
    Rect r = rect.standardized();
    Point corners[] = { apply(Point { r.minX(), r.minY() }), apply(Point { r.maxX(), r.minY() }),
        apply(Point { r.minX(), r.maxY() }), apply(Point { r.maxX(), r.maxY() }) };
    double left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const Point& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    // Bounding box of all four mapped corners; e.g. a quarter turn of {0, 0, 2, 1} yields about
    // {−1, 0, 1, 2}.
    return { left, top, right - left, bottom - top };
}

bool AffineTransform::isIdentity() const
{
    return *this == AffineTransform {};
}

} // namespace kit

#pragma once

#include "kit/ui/Geometry.h"

namespace kit {

// A 2D affine transform: a point (x, y) maps to
// (a·x + c·y + tx, b·x + d·y + ty). `translated`, `scaled` and `rotated` put the new step
// before this transform (it acts on the point first); `concatenated(t)` applies this transform
// and then t.
class AffineTransform {
public:
    constexpr AffineTransform() = default;
    constexpr AffineTransform(double a, double b, double c, double d, double tx, double ty)
        : m_a(a)
        , m_b(b)
        , m_c(c)
        , m_d(d)
        , m_tx(tx)
        , m_ty(ty)
    {
    }

    static AffineTransform identity() { return {}; }
    static AffineTransform makeTranslation(double tx, double ty);
    static AffineTransform makeScale(double sx, double sy);
    static AffineTransform makeRotation(double radians);

    AffineTransform translated(double tx, double ty) const;
    AffineTransform scaled(double sx, double sy) const;
    AffineTransform rotated(double radians) const;
    AffineTransform concatenated(const AffineTransform& then) const;
    // The inverse; the identity when this transform cannot be inverted.
    AffineTransform inverted() const;

    Point apply(Point point) const;
    // The bounding box of the mapped rectangle.
    Rect apply(const Rect& rect) const;

    bool isIdentity() const;
    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;

    double a() const { return m_a; }
    double b() const { return m_b; }
    double c() const { return m_c; }
    double d() const { return m_d; }
    double tx() const { return m_tx; }
    double ty() const { return m_ty; }

private:
    double m_a { 1 };
    double m_b { 0 };
    double m_c { 0 };
    double m_d { 1 };
    double m_tx { 0 };
    double m_ty { 0 };
};

} // namespace kit

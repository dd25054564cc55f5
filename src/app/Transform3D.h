#pragma once

#include "kit/ui/AffineTransform.h"

#include <array>

// A 4 × 4 layer transform in the row-vector convention of layer geometry: a point (x, y, z, 1)
// times the matrix, rows m11..m14 to m41..m44, m34 the perspective term and m41, m42, m43 the
// translation. The drawer's turned opening is worked out with it; the screen shows its flat
// (affine) part, since views are drawn in two dimensions.
class Transform3D {
public:
    static Transform3D identity() { return {}; }

    double m(int row, int column) const { return m_m[index(row, column)]; }
    void set(int row, int column, double value) { m_m[index(row, column)] = value; }

    // This transform followed by a turn of `radians` about the vertical (y) axis.
    Transform3D rotatedAboutY(double radians) const;
    // This transform, then `then`.
    Transform3D concatenated(const Transform3D& then) const;
    // The part that acts in the plane (m11, m12, m21, m22, m41, m42).
    kit::AffineTransform affine() const;

    bool isIdentity() const { return *this == Transform3D {}; }
    friend bool operator==(const Transform3D&, const Transform3D&) = default;

private:
    // Rows and columns count from 1, as the matrix's element names do.
    static int index(int row, int column) { return (row - 1) * 4 + (column - 1); }

    std::array<double, 16> m_m { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
};

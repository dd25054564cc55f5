/*
 * Composes 4 × 4 layer transforms by plain matrix products, and cuts a transform down to the flat
 * part the screen can draw.
 */
#include "src/app/Transform3D.h"

#include <cmath>

Transform3D Transform3D::rotatedAboutY(double radians) const
{
    // The turn about y by a positive angle moves +x towards -z, as layers turn.
    Transform3D turn;
    double c = std::cos(radians);
    double s = std::sin(radians);
    turn.set(1, 1, c);
    turn.set(1, 3, -s);
    turn.set(3, 1, s);
    turn.set(3, 3, c);
    return turn.concatenated(*this);
}

// An ordinary row-by-column product with this matrix on the left. For example, the identity on
// either side gives back the other matrix unchanged.
Transform3D Transform3D::concatenated(const Transform3D& then) const
{
    Transform3D product;
    for (int row = 1; row <= 4; ++row) {
        for (int column = 1; column <= 4; ++column) {
            double sum = 0;
            for (int k = 1; k <= 4; ++k)
                sum += m(row, k) * then.m(k, column);
            product.set(row, column, sum);
        }
    }
    return product;
}

kit::AffineTransform Transform3D::affine() const
{
    // The z row and column and the perspective term m34 are dropped.
    return { m(1, 1), m(1, 2), m(2, 1), m(2, 2), m(4, 1), m(4, 2) };
}

#pragma once

#include "kit/media/FFmpeg.h"

#include <cstddef>
#include <cstdint>

namespace kit {

// How a stream's pictures are turned to be seen upright, as its display matrix says (the stream
// side data phones write: AV_PKT_DATA_DISPLAYMATRIX): one of the four quarter turns, each with or
// without a mirror image. A matrix that turns by another angle is taken as the nearest quarter turn.
class Orientation {
public:
    // Upright: shown as stored.
    Orientation() = default;
    // `matrix`: FFmpeg's nine entries (null: upright).
    static Orientation fromDisplayMatrix(const std::int32_t* matrix);
    static Orientation ofStream(const AVStream& stream);

    bool isUpright() const { return !m_swapsAxes && m_xSign > 0 && m_ySign > 0; }
    // Width and height trade places (a quarter turn, either way).
    bool swapsSides() const { return m_swapsAxes; }
    // How to read a stored plane of `width` × `height` elements of `elementSize` bytes, `pitch`
    // bytes a row, so as to write it turned: the byte offset of the element shown at the top left,
    // and the steps from one shown element to the next along a row and down a column.
    struct Walk {
        std::ptrdiff_t start { 0 };
        std::ptrdiff_t alongRow { 0 };
        std::ptrdiff_t downColumn { 0 };
    };
    Walk walk(int width, int height, int elementSize, int pitch) const;

private:
    // Where a stored point (x, y) lands, y pointing down: (xSign · x, ySign · y), or with the axes
    // swapped (xSign · y, ySign · x).
    bool m_swapsAxes { false };
    int m_xSign { 1 };
    int m_ySign { 1 };
};

} // namespace kit

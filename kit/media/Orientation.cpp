#include "kit/media/Orientation.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace kit {

// FFmpeg's matrix maps a stored point (p, q) to (a·p + c·q, b·p + d·q) on display, with a, b, c
// and d its entries 0, 1, 3 and 4 (fixed point). Whichever pair is larger says whether the axes
// trade places; the signs of that pair say which way each one then points.
Orientation Orientation::fromDisplayMatrix(const std::int32_t* matrix)
{
    Orientation orientation;
    if (!matrix)
        return orientation;
    auto size = [](std::int32_t entry) { return std::llabs(entry); };
    auto sign = [](std::int32_t entry) { return entry < 0 ? -1 : 1; };
    orientation.m_swapsAxes = size(matrix[1]) + size(matrix[3]) > size(matrix[0]) + size(matrix[4]);
    orientation.m_xSign = sign(orientation.m_swapsAxes ? matrix[3] : matrix[0]);
    orientation.m_ySign = sign(orientation.m_swapsAxes ? matrix[1] : matrix[4]);
    return orientation;
}

Orientation Orientation::ofStream(const AVStream& stream)
{
    std::size_t size = 0;
    const std::uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    std::array<std::int32_t, 9> matrix {};
    if (!data || size < sizeof matrix)
        return {};
    std::memcpy(matrix.data(), data, sizeof matrix);
    return fromDisplayMatrix(matrix.data());
}

// A shown point (x', y') comes from the stored point with x' = xSign · x and y' = ySign · y (each
// counted from the far side when negative), or with the axes swapped, x' = xSign · y and
// y' = ySign · x.
Orientation::Walk Orientation::walk(int width, int height, int elementSize, int pitch) const
{
    std::ptrdiff_t column = elementSize;
    std::ptrdiff_t row = pitch;
    // Stored steps for a shown step right and a shown step down, and how many stored steps each
    // axis has.
    std::ptrdiff_t right = m_swapsAxes ? row : column;
    std::ptrdiff_t down = m_swapsAxes ? column : row;
    int acrossCount = m_swapsAxes ? height : width;
    int downCount = m_swapsAxes ? width : height;
    Walk walk;
    walk.alongRow = m_xSign * right;
    walk.downColumn = m_ySign * down;
    if (m_xSign < 0)
        walk.start += (acrossCount - 1) * right;
    if (m_ySign < 0)
        walk.start += (downCount - 1) * down;
    return walk;
}

} // namespace kit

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

// transpose's directions: cclock_flip maps (x, y) to (y, x), clock to (-y, x), cclock to
// (y, -x), clock_flip to (-y, -x) (each then moved back into the picture). vflip on
// its own only walks the decoder's rows backwards (negative pitches, which a carrier taking planes
// refuses); after a filter that writes a new picture (hflip, or copy) it leaves them top down,
// as that filter has written them bottom up.
const char* Orientation::filters() const
{
    if (m_swapsAxes) {
        if (m_xSign > 0)
            return m_ySign > 0 ? "transpose=cclock_flip" : "transpose=cclock";
        return m_ySign > 0 ? "transpose=clock" : "transpose=clock_flip";
    }
    if (m_xSign > 0)
        return m_ySign > 0 ? "" : "copy,vflip";
    return m_ySign > 0 ? "hflip" : "hflip,vflip";
}

} // namespace kit

#pragma once

#include "kit/media/VideoSurface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <tuple>

// The picture the rotation cases turn: blue, with a red block over the quarter of its width and
// height in one corner. Which corner is red, read back from an ARGB frame or the planes a carrier
// takes (converted as a carrier that draws them would).
enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

inline std::ostream& operator<<(std::ostream& out, Corner corner)
{
    const char* names[] = { "top left", "top right", "bottom left", "bottom right" };
    return out << names[static_cast<int>(corner)];
}

// The one red corner, sampled in the middle of where a block would lie; none when no corner, or
// more than one, is red.
inline std::optional<Corner> redCorner(const kit::VideoFrame& shown)
{
    std::shared_ptr<const kit::VideoFrame> converted;
    const kit::VideoFrame* frame = &shown;
    if (shown.planes) {
        converted = shown.planes->converted(shown.width, shown.height);
        if (!converted)
            return std::nullopt;
        frame = converted.get();
    }
    auto isRed = [&](int x, int y) {
        std::uint32_t pixel = 0;
        const std::uint8_t* row = frame->pixels.data() + static_cast<std::size_t>(y) * frame->stride;
        std::memcpy(&pixel, row + static_cast<std::size_t>(x) * 4, sizeof pixel);
        return ((pixel >> 16) & 0xff) > 160 && (pixel & 0xff) < 100;
    };
    int left = frame->width / 8;
    int right = frame->width - 1 - left;
    int top = frame->height / 8;
    int bottom = frame->height - 1 - top;
    std::optional<Corner> red;
    int count = 0;
    for (auto [corner, x, y] : { std::tuple { Corner::TopLeft, left, top }, std::tuple { Corner::TopRight, right, top },
             std::tuple { Corner::BottomLeft, left, bottom }, std::tuple { Corner::BottomRight, right, bottom } }) {
        if (isRed(x, y)) {
            red = corner;
            ++count;
        }
    }
    return count == 1 ? red : std::nullopt;
}

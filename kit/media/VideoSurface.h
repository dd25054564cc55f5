#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kit {

// One decoded picture, already scaled for its surface: tightly packed 32-bit premultiplied
// ARGB in native byte order (Cairo's ARGB32 layout), `stride` bytes per row.
struct VideoFrame {
    int width { 0 };
    int height { 0 };
    int stride { 0 };
    std::vector<std::uint8_t> pixels;
};

// Where the player draws: the carrier view implements this (kit/ui), the player (kit/media)
// only sees this interface. Every call comes on the main thread.
class VideoSurface {
public:
    virtual ~VideoSurface() = default;
    // The surface's size in pixels; the player scales frames to it (keeping the aspect ratio or
    // stretching, by its fill mode) and asks again when the surface reports a change.
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    // Shows a frame; nullptr clears the picture (reset, tear-down).
    virtual void presentFrame(std::shared_ptr<const VideoFrame> frame) = 0;
};

} // namespace kit

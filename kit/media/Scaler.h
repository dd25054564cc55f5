#pragma once

#include "kit/media/FFmpeg.h"
#include "kit/media/VideoSurface.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct SwsContext;

namespace kit {

// Turns decoded pictures into surface frames, sized to the surface's pixels (keeping the aspect
// ratio or stretching to fill it). For a surface that takes planes, an I420 or NV12 picture is
// handed on as the decoder's own planes, neither copied nor converted (the surface's renderer
// converts and scales it); otherwise one swscale pass converts to premultiplied ARGB32 and
// scales. Frame buffers are recycled once the surface lets go of them.
class Scaler {
public:
    // Which pictures go to the surface as planes (VideoSurface::takesPlanes and scalesPlanes):
    // none, those shown at their own size (the others are scaled here, in ARGB), or all.
    enum class Planes { Never, AtOwnSize, Always };

    struct Size {
        int width { 0 };
        int height { 0 };
        bool operator==(const Size&) const = default;
    };

    Scaler();
    ~Scaler();
    Scaler(const Scaler&) = delete;
    Scaler& operator=(const Scaler&) = delete;

    // Null when the surface has no area or the picture cannot be converted.
    std::shared_ptr<const VideoFrame> scale(const AVFrame& picture, Size surface, bool stretch,
        Planes planes = Planes::Never);

    // A frame made for a surface, made again for a surface of another size (the one on show
    // while paused, when its carrier is resized): planes only take the new size, as the surface
    // converts them; ARGB pixels are scaled again. Null when the size stays or on failure.
    std::shared_ptr<const VideoFrame> refit(const VideoFrame& frame, Size surface, bool stretch);

    // The size of the picture on the surface: all of it when stretching, else the largest size
    // with the picture's display aspect ratio (sample aspect ratio included) that fits.
    static Size fittedSize(Size picture, AVRational sampleAspectRatio, Size surface, bool stretch);

    // The rows and bytes of ARGB pixels a picture is drawn into at `size`: swscale's vector code
    // writes whole blocks of pixels, past a row's last pixel and past the last row, so rows are
    // padded to its widest block and the buffer by FFmpeg's padding (as FFmpeg pads its own).
    struct Room {
        int stride { 0 };
        std::size_t bytes { 0 };
    };
    static Room roomFor(Size size);

    // Converts and scales `picture` to `target` into `pixels`, which hold roomFor(target).bytes
    // with rows roomFor(target).stride apart; as straight (not premultiplied) ARGB. False when it
    // cannot be converted.
    bool draw(const AVFrame& picture, Size target, std::uint8_t* pixels);

private:
    class FramePool;
    static void premultiply(VideoFrame& frame);
    std::shared_ptr<const VideoFrame> convert(const AVFrame& picture, Size target);

    SwsContext* m_context { nullptr };
    std::shared_ptr<FramePool> m_pool;
};

} // namespace kit

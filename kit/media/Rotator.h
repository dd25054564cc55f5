#pragma once

#include "kit/media/FFmpeg.h"
#include "kit/media/FormatConverter.h"
#include "kit/media/Orientation.h"

struct AVBufferPool;

namespace kit {

// Turns decoded pictures upright on the decoding thread, as the stream's orientation says: each
// plane is copied turned (a quarter turn of bytes in 8 × 8 blocks with SSE2, other elements one by
// one in bands of rows, rows of a half turn or a mirror image as whole rows), into buffers the
// rotator recycles. It copies any format whose planes are grids of whole elements (I420, NV12,
// 10-bit and packed RGB among them); 4:2:2 turned a quarter becomes 4:4:0, its chroma planes
// turned. A picture of another format (packed 4:2:2) is first converted to the one of those that
// loses least of it, as FFmpeg's filters pick a format for their turn.
class Rotator {
public:
    explicit Rotator(Orientation orientation);
    ~Rotator();
    Rotator(const Rotator&) = delete;
    Rotator& operator=(const Rotator&) = delete;

    // `picture` turned upright, a new frame (perhaps in another format, see above); null when it
    // is shown as stored (an upright stream, or a format swscale cannot read).
    ffmpeg::FramePtr rotate(const AVFrame& picture);

    // Whether pictures of `format` are turned as `orientation` says (or shown as stored).
    static bool canTurn(int format, Orientation orientation);

private:
    const AVFrame* turnableSource(const AVFrame& picture);
    // A buffer of `size` bytes, recycled once the frames holding it let go of it.
    AVBufferRef* buffer(int size);

    Orientation m_orientation;
    AVBufferPool* m_pool { nullptr };
    int m_poolSize { 0 };
    FormatConverter m_converter;
    // The format last converted from, and what it is converted to.
    AVPixelFormat m_convertedFrom { AV_PIX_FMT_NONE };
    AVPixelFormat m_convertedTo { AV_PIX_FMT_NONE };
};

} // namespace kit

#pragma once

#include "kit/media/FFmpeg.h"
#include "kit/media/Orientation.h"

struct AVBufferPool;

namespace kit {

// Turns decoded pictures upright on the decoding thread, as the stream's orientation says: each
// plane is copied turned (a quarter turn of bytes in 8 × 8 blocks with SSE2, other elements one by
// one in bands of rows, rows of a half turn or a mirror image as whole rows), into buffers the
// rotator recycles. Any format whose planes are grids of whole elements (I420, NV12, 10-bit
// and packed RGB among them); a quarter turn also needs chroma as tall as it is wide (not 4:2:2).
class Rotator {
public:
    explicit Rotator(Orientation orientation);
    ~Rotator();
    Rotator(const Rotator&) = delete;
    Rotator& operator=(const Rotator&) = delete;

    // `picture` turned upright, a new frame; null when it is shown as stored (an upright stream,
    // or a format it cannot turn).
    ffmpeg::FramePtr rotate(const AVFrame& picture);

private:
    // A buffer of `size` bytes, recycled once the frames holding it let go of it.
    AVBufferRef* buffer(int size);

    Orientation m_orientation;
    AVBufferPool* m_pool { nullptr };
    int m_poolSize { 0 };
};

} // namespace kit

#pragma once

#include "kit/media/FFmpeg.h"

struct SwsContext;

namespace kit {

// Converts pictures to another pixel format at their own size (swscale), into one frame it keeps
// and fills again for each picture: for a step whose result is read once and let go, such as the
// rotator's input when it cannot turn the picture's own format.
class FormatConverter {
public:
    FormatConverter() = default;
    ~FormatConverter();
    FormatConverter(const FormatConverter&) = delete;
    FormatConverter& operator=(const FormatConverter&) = delete;

    // The samples of `picture` in `format` (its properties, such as times and colours, are not
    // copied), valid until the next call; null when swscale cannot convert it.
    const AVFrame* convert(const AVFrame& picture, AVPixelFormat format);

private:
    bool prepareFrame(const AVFrame& picture, AVPixelFormat format);

    SwsContext* m_context { nullptr };
    ffmpeg::FramePtr m_frame;
};

} // namespace kit

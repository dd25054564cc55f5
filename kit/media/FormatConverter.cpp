#include "kit/media/FormatConverter.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace kit {

FormatConverter::~FormatConverter()
{
    sws_freeContext(m_context);
}

// The frame is made again only when the size or format changes. av_frame_get_buffer pads its rows
// and its buffer as FFmpeg's vector code needs, for swscale writing it and reading it again later.
bool FormatConverter::prepareFrame(const AVFrame& picture, AVPixelFormat format)
{
    if (m_frame && m_frame->width == picture.width && m_frame->height == picture.height && m_frame->format == format)
        return true;
    m_frame = ffmpeg::makeFrame();
    if (!m_frame)
        return false;
    m_frame->format = format;
    m_frame->width = picture.width;
    m_frame->height = picture.height;
    if (av_frame_get_buffer(m_frame.get(), 0) < 0) {
        m_frame.reset();
        return false;
    }
    return true;
}

const AVFrame* FormatConverter::convert(const AVFrame& picture, AVPixelFormat format)
{
    if (picture.width <= 0 || picture.height <= 0 || !prepareFrame(picture, format))
        return nullptr;
    // Bicubic, as FFmpeg's filters convert between formats by default.
    m_context = sws_getCachedContext(m_context, picture.width, picture.height,
        static_cast<AVPixelFormat>(picture.format), picture.width, picture.height, format, SWS_BICUBIC, nullptr,
        nullptr, nullptr);
    if (!m_context)
        return nullptr;
    int rows = sws_scale(m_context, picture.data, picture.linesize, 0, picture.height, m_frame->data,
        m_frame->linesize);
    return rows > 0 ? m_frame.get() : nullptr;
}

} // namespace kit

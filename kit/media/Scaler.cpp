#include "kit/media/Scaler.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace kit {

// Keeps the buffers of frames the surface has released, so steady playback allocates nothing.
class Scaler::FramePool : public std::enable_shared_from_this<FramePool> {
public:
    std::shared_ptr<VideoFrame> take(int width, int height, Room room)
    {
        std::unique_ptr<VideoFrame> frame;
        {
            std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                frame = std::move(m_free.back());
                m_free.pop_back();
            }
        }
        if (!frame)
            frame = std::make_unique<VideoFrame>();
        frame->width = width;
        frame->height = height;
        frame->stride = room.stride;
        frame->pixels.resize(room.bytes);
        std::weak_ptr<FramePool> pool = weak_from_this();
        return { frame.release(), [pool](VideoFrame* released) {
                    std::unique_ptr<VideoFrame> owned(released);
                    if (auto alive = pool.lock())
                        alive->giveBack(std::move(owned));
                } };
    }

private:
    static constexpr std::size_t kKept = 6;

    void giveBack(std::unique_ptr<VideoFrame> frame)
    {
        std::lock_guard lock(m_mutex);
        if (m_free.size() < kKept)
            m_free.push_back(std::move(frame));
    }

    std::mutex m_mutex;
    std::vector<std::unique_ptr<VideoFrame>> m_free;
};

namespace {

// swscale's widest vector store, in bytes: a row is padded to a whole number of them.
constexpr int kRowAlignment = 64;

// swscale's fast paths to RGB take even widths only: at an odd one it falls back to code four to
// five times slower (14 against 3 ms a picture from 1080 × 1920 to 639 × 1136, a phone's clip
// upright on a phone's screen). An odd width is scaled a pixel wider, and that last column lies in
// the row's padding, outside the frame.
int drawnWidth(int width)
{
    return width + (width & 1);
}

// The planes of a decoded picture, kept by a reference to the decoder's buffers (no copy).
class DecodedPlanes : public VideoPlanes {
public:
    DecodedPlanes(ffmpeg::FramePtr frame, Format format, Colours colours)
        : m_frame(std::move(frame))
    {
        m_format = format;
        m_colours = colours;
        m_width = m_frame->width;
        m_height = m_frame->height;
        for (int i = 0; i < 3; ++i) {
            m_planes[i] = m_frame->data[i];
            m_pitches[i] = m_frame->linesize[i];
        }
    }

    std::shared_ptr<const VideoFrame> converted(int width, int height) const override
    {
        Scaler scaler;
        return scaler.scale(*m_frame, { width, height }, true);
    }

private:
    ffmpeg::FramePtr m_frame;
};

std::optional<VideoPlanes::Format> planeFormat(int format)
{
    switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
        return VideoPlanes::Format::I420;
    case AV_PIX_FMT_NV12:
        return VideoPlanes::Format::NV12;
    default:
        return std::nullopt;
    }
}

// The colours a renderer knows how to convert; other pictures go through swscale.
std::optional<VideoPlanes::Colours> planeColours(const AVFrame& picture)
{
    bool full = picture.color_range == AVCOL_RANGE_JPEG || picture.format == AV_PIX_FMT_YUVJ420P;
    switch (picture.colorspace) {
    case AVCOL_SPC_BT709:
        return full ? std::nullopt : std::optional(VideoPlanes::Colours::Bt709);
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_UNSPECIFIED:
        return full ? VideoPlanes::Colours::FullRangeBt601 : VideoPlanes::Colours::Bt601;
    default:
        return std::nullopt;
    }
}

} // namespace

Scaler::Scaler()
    : m_pool(std::make_shared<FramePool>())
{
}

Scaler::~Scaler()
{
    sws_freeContext(m_context);
}

Scaler::Size Scaler::fittedSize(Size picture, AVRational sampleAspectRatio, Size surface, bool stretch)
{
    if (stretch || picture.width <= 0 || picture.height <= 0)
        return surface;
    double aspect = static_cast<double>(picture.width) / picture.height;
    if (sampleAspectRatio.num > 0 && sampleAspectRatio.den > 0)
        aspect *= av_q2d(sampleAspectRatio);
    Size fitted { surface.width, static_cast<int>(std::lround(surface.width / aspect)) };
    if (fitted.height > surface.height)
        fitted = { static_cast<int>(std::lround(surface.height * aspect)), surface.height };
    fitted.width = std::clamp(fitted.width, 1, std::max(1, surface.width));
    fitted.height = std::clamp(fitted.height, 1, std::max(1, surface.height));
    return fitted;
}

std::shared_ptr<const VideoFrame> Scaler::scale(const AVFrame& picture, Size surface, bool stretch, Planes planes)
{
    if (surface.width <= 0 || surface.height <= 0 || picture.width <= 0 || picture.height <= 0)
        return nullptr;
    Size target = fittedSize({ picture.width, picture.height }, picture.sample_aspect_ratio, surface, stretch);
    auto format = planeFormat(picture.format);
    auto colours = planeColours(picture);
    // Rows stored bottom-up (negative pitches) are left to swscale as well.
    bool rowsDown = picture.linesize[0] > 0 && picture.linesize[1] > 0 && picture.linesize[2] >= 0;
    bool wanted = planes == Planes::Always
        || (planes == Planes::AtOwnSize && target == Size { picture.width, picture.height });
    if (!wanted || !format || !colours || !rowsDown)
        return convert(picture, target);
    ffmpeg::FramePtr reference(av_frame_clone(&picture));
    if (!reference)
        return nullptr;
    auto frame = std::make_shared<VideoFrame>();
    frame->width = target.width;
    frame->height = target.height;
    frame->planes = std::make_shared<DecodedPlanes>(std::move(reference), *format, *colours);
    return frame;
}

// A frame's own size is the picture's display shape (it was fitted), so it is fitted again as is.
std::shared_ptr<const VideoFrame> Scaler::refit(const VideoFrame& frame, Size surface, bool stretch)
{
    if (surface.width <= 0 || surface.height <= 0 || frame.width <= 0 || frame.height <= 0)
        return nullptr;
    Size target = fittedSize({ frame.width, frame.height }, { 0, 1 }, surface, stretch);
    if (target == Size { frame.width, frame.height })
        return nullptr;
    if (frame.planes) {
        auto refitted = std::make_shared<VideoFrame>();
        refitted->width = target.width;
        refitted->height = target.height;
        refitted->planes = frame.planes;
        return refitted;
    }
    ffmpeg::FramePtr picture(av_frame_alloc());
    std::size_t rowsBytes = static_cast<std::size_t>(frame.stride) * frame.height;
    if (!picture || frame.stride < frame.width * 4 || frame.pixels.size() < rowsBytes)
        return nullptr;
    // swscale reads whole blocks as it writes them: a frame made elsewhere, without the room, is
    // read from a copy that has it.
    const std::uint8_t* pixels = frame.pixels.data();
    int stride = frame.stride;
    std::vector<std::uint8_t> padded;
    if (stride % kRowAlignment != 0 || frame.pixels.size() < rowsBytes + AV_INPUT_BUFFER_PADDING_SIZE) {
        Room room = roomFor({ frame.width, frame.height });
        padded.resize(room.bytes);
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(padded.data() + static_cast<std::size_t>(y) * room.stride,
                pixels + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(frame.width) * 4);
        pixels = padded.data();
        stride = room.stride;
    }
    // Video pictures are opaque: read as colour without alpha, nothing is multiplied twice.
    picture->format = AV_PIX_FMT_0RGB32;
    picture->width = frame.width;
    picture->height = frame.height;
    picture->data[0] = const_cast<std::uint8_t*>(pixels);
    picture->linesize[0] = stride;
    return convert(*picture, target);
}

Scaler::Room Scaler::roomFor(Size size)
{
    int stride = FFALIGN(drawnWidth(size.width) * 4, kRowAlignment);
    return { stride, static_cast<std::size_t>(stride) * size.height + AV_INPUT_BUFFER_PADDING_SIZE };
}

std::shared_ptr<const VideoFrame> Scaler::convert(const AVFrame& picture, Size target)
{
    auto frame = m_pool->take(target.width, target.height, roomFor(target));
    if (!draw(picture, target, frame->pixels.data()))
        return nullptr;
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
    if (format && (format->flags & AV_PIX_FMT_FLAG_ALPHA))
        premultiply(*frame);
    return frame;
}

bool Scaler::draw(const AVFrame& picture, Size target, std::uint8_t* pixels)
{
    // Area averaging: the pictures mostly shrink (HD into a phone screen), where it is both the
    // sharper and the cheaper filter; enlarging, it interpolates linearly.
    m_context = sws_getCachedContext(m_context, picture.width, picture.height,
        static_cast<AVPixelFormat>(picture.format), drawnWidth(target.width), target.height, AV_PIX_FMT_RGB32, SWS_AREA,
        nullptr, nullptr, nullptr);
    if (!m_context)
        return false;
    std::uint8_t* planes[4] = { pixels, nullptr, nullptr, nullptr };
    int strides[4] = { roomFor(target).stride, 0, 0, 0 };
    return sws_scale(m_context, picture.data, picture.linesize, 0, picture.height, planes, strides) > 0;
}

// swscale keeps colour and alpha apart; the surface wants colour already multiplied by alpha.
void Scaler::premultiply(VideoFrame& frame)
{
    for (int y = 0; y < frame.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(frame.pixels.data() + static_cast<std::size_t>(y) * frame.stride);
        for (int x = 0; x < frame.width; ++x) {
            std::uint32_t pixel = row[x];
            std::uint32_t alpha = pixel >> 24;
            auto channel = [&](int shift) { return (((pixel >> shift) & 0xff) * alpha + 127) / 255 << shift; };
            row[x] = (alpha << 24) | channel(16) | channel(8) | channel(0);
        }
    }
}

} // namespace kit

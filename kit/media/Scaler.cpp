#include "kit/media/Scaler.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace kit {

// Keeps the buffers of frames the surface has released, so steady playback allocates nothing.
class Scaler::FramePool : public std::enable_shared_from_this<FramePool> {
public:
    std::shared_ptr<VideoFrame> take(int width, int height, int stride)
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
        frame->stride = stride;
        frame->pixels.resize(static_cast<std::size_t>(stride) * height);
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

std::shared_ptr<const VideoFrame> Scaler::scale(const AVFrame& picture, Size surface, bool stretch)
{
    if (surface.width <= 0 || surface.height <= 0 || picture.width <= 0 || picture.height <= 0)
        return nullptr;
    Size target = fittedSize({ picture.width, picture.height }, picture.sample_aspect_ratio, surface, stretch);
    // Area averaging: the pictures mostly shrink (HD into a phone screen), where it is both the
    // sharper and the cheaper filter; enlarging, it interpolates linearly.
    m_context = sws_getCachedContext(m_context, picture.width, picture.height,
        static_cast<AVPixelFormat>(picture.format), target.width, target.height, AV_PIX_FMT_RGB32,
        SWS_AREA, nullptr, nullptr, nullptr);
    if (!m_context)
        return nullptr;

    // Rows start on 32-byte boundaries so swscale can use its vector code paths.
    int stride = FFALIGN(target.width * 4, 32);
    auto frame = m_pool->take(target.width, target.height, stride);
    std::uint8_t* planes[4] = { frame->pixels.data(), nullptr, nullptr, nullptr };
    int strides[4] = { stride, 0, 0, 0 };
    int rows = sws_scale(m_context, picture.data, picture.linesize, 0, picture.height, planes, strides);
    if (rows <= 0)
        return nullptr;
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
    if (format && (format->flags & AV_PIX_FMT_FLAG_ALPHA))
        premultiply(*frame);
    return frame;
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

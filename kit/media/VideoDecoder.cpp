#include "kit/media/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kit {

namespace {
// Beyond this the clocks are too far apart to be compared (a discontinuity, not lateness).
constexpr double kNoSyncThreshold = 10.0;
} // namespace

VideoDecoder::VideoDecoder(ffmpeg::CodecContextPtr context, Timing timing, Orientation orientation,
    PacketQueue& packets, FrameQueue<VideoPicture>& pictures, Sync sync)
    : m_decoder(std::move(context), packets)
    , m_timing(timing)
    , m_packets(packets)
    , m_pictures(pictures)
    , m_sync(std::move(sync))
    , m_rotator(orientation)
{
}

VideoDecoder::~VideoDecoder()
{
    if (m_thread.joinable())
        m_thread.join();
}

// Frame threads cost a picture of delay each before the first one comes out, a picture's buffers
// each, and CPU time to coordinate; but a decoder that shares a busy machine keeps up better with a
// few of them. One thread decodes standard definition with room to spare; HD gets more, yet never
// more than the cores: threads beyond them only make the first picture wait for pictures decoded
// beside it on the same cores.
int VideoDecoder::frameThreads(int width, int height, int cores)
{
    std::int64_t pixels = static_cast<std::int64_t>(width) * height;
    int wanted = pixels <= 720 * 576 ? 1 : pixels <= 1280 * 720 ? 2 : pixels <= 1920 * 1088 ? 4 : 6;
    return std::max(1, std::min(wanted, cores));
}

void VideoDecoder::start()
{
    m_thread = std::thread([this] { run(); });
}

void VideoDecoder::setSurface(Scaler::Size size, bool stretch, Scaler::Planes planes)
{
    std::lock_guard lock(m_surfaceMutex);
    m_surface = size;
    m_stretch = stretch;
    m_planes = planes;
}

// Late: its whole time on screen already lies behind the master clock, while the video clock runs
// in this serial (so the first picture after a seek always shows) and more packets wait to be
// decoded. A picture only partly behind may still be shown in time.
bool VideoDecoder::isLate(const VideoPicture& picture) const
{
    if (!m_sync.masterTime || m_sync.videoClock->serial() != picture.serial || m_packets.packetCount() == 0)
        return false;
    double difference = picture.pts + picture.duration - m_sync.masterTime();
    return !std::isnan(difference) && std::fabs(difference) < kNoSyncThreshold && difference < 0;
}

// Half a millisecond of slack: a picture ending exactly at the target is before it, whatever the
// rounding of its time base.
bool VideoDecoder::isBeforeLanding(const VideoPicture& picture) const
{
    double landing = m_packets.landingOf(picture.serial);
    return !std::isnan(landing) && !std::isnan(picture.pts) && picture.pts + picture.duration <= landing + 0.0005;
}

void VideoDecoder::run()
{
    auto frame = ffmpeg::makeFrame();
    double frameDuration = m_timing.frameRate.num > 0 && m_timing.frameRate.den > 0
        ? av_q2d(av_inv_q(m_timing.frameRate))
        : 0;
    for (;;) {
        auto result = m_decoder.decode(frame.get());
        if (result == Decoder::Result::Aborted)
            return;
        if (result == Decoder::Result::EndOfStream)
            continue;
        VideoPicture picture;
        picture.serial = m_decoder.serial();
        picture.duration = frameDuration;
        picture.pts = frame->best_effort_timestamp != AV_NOPTS_VALUE
            ? frame->best_effort_timestamp * av_q2d(m_timing.timeBase) - m_timing.startTime
            : NAN;
        if (isBeforeLanding(picture)) {
            av_frame_unref(frame.get());
            continue;
        }
        if (isLate(picture)) {
            ++m_dropped;
            av_frame_unref(frame.get());
            continue;
        }
        Scaler::Size surface;
        bool stretch = false;
        auto planes = Scaler::Planes::Never;
        {
            std::lock_guard lock(m_surfaceMutex);
            surface = m_surface;
            stretch = m_stretch;
            planes = m_planes;
        }
        auto upright = m_rotator.rotate(*frame);
        picture.frame = m_scaler.scale(upright ? *upright : *frame, surface, stretch, planes);
        av_frame_unref(frame.get());
        if (!m_pictures.push(std::move(picture)))
            return;
    }
}

} // namespace kit

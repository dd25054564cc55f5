#pragma once

#include "kit/media/Clock.h"
#include "kit/media/Decoder.h"
#include "kit/media/FrameQueue.h"
#include "kit/media/MediaFrames.h"
#include "kit/media/Orientation.h"
#include "kit/media/Rotator.h"
#include "kit/media/Scaler.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace kit {

// The video decoder thread: packets in, pictures turned upright (as the stream's orientation
// says) and scaled for the surface out. A picture that is already late against the master clock
// is dropped before it costs a turn or a scaling pass.
class VideoDecoder {
public:
    struct Timing {
        AVRational timeBase { 1, 1 };
        AVRational frameRate { 0, 1 };
        double startTime { 0 };
    };
    struct Sync {
        // The master clock's time now; NaN when unknown. Unset when video is its own master.
        std::function<double()> masterTime;
        const Clock* videoClock { nullptr };
    };
    VideoDecoder(ffmpeg::CodecContextPtr context, Timing timing, Orientation orientation, PacketQueue& packets,
        FrameQueue<VideoPicture>& pictures, Sync sync);
    // Joins the thread; the queues must have been aborted first.
    ~VideoDecoder();

    // How many frame threads decode pictures of this size on `cores` cores (as the process may
    // run on them).
    static int frameThreads(int width, int height, int cores);

    void start();
    int finishedSerial() const { return m_decoder.finishedSerial(); }
    // The surface's size in pixels, whether to stretch and which pictures it takes as planes (see
    // VideoSurface); takes effect from the next picture.
    void setSurface(Scaler::Size size, bool stretch, Scaler::Planes planes);
    int droppedCount() const { return m_dropped.load(); }

private:
    void run();
    bool isLate(const VideoPicture& picture) const;
    // Ends before the place a seek lands on: decoded only to reach it, never shown.
    bool isBeforeLanding(const VideoPicture& picture) const;

    Decoder m_decoder;
    Timing m_timing;
    PacketQueue& m_packets;
    FrameQueue<VideoPicture>& m_pictures;
    Sync m_sync;
    Rotator m_rotator;
    Scaler m_scaler;
    mutable std::mutex m_surfaceMutex;
    Scaler::Size m_surface;
    bool m_stretch { false };
    Scaler::Planes m_planes { Scaler::Planes::Never };
    std::atomic<int> m_dropped { 0 };
    std::thread m_thread;
};

} // namespace kit

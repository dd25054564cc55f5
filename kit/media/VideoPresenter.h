#pragma once

#include "kit/media/Clock.h"
#include "kit/media/FrameQueue.h"
#include "kit/media/MediaFrames.h"
#include "kit/media/PacketQueue.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace kit {

// The video output thread: waits for each picture's time, keeps video in step with the master
// clock (showing a picture sooner, later or not at all), and hands pictures on to be shown.
class VideoPresenter {
public:
    // Hands a picture of `serial` on to be shown (no frame when there is no surface); false while
    // the one before is still waiting to be shown.
    using Present = std::function<bool(std::shared_ptr<const VideoFrame>, int serial)>;
    struct Sync {
        // The master clock's time now; unset when video is its own master (no audio).
        std::function<double()> masterTime;
        Clock* videoClock { nullptr };
    };
    VideoPresenter(FrameQueue<VideoPicture>& pictures, const PacketQueue& packets, Sync sync, Present present);
    ~VideoPresenter();

    void start();
    // Ends the thread; the picture queue must be aborted as well to wake it.
    void stop();
    void setPaused(bool paused);
    // The first picture of `serial` shows at once, even while paused (after opening and seeking).
    void showFirstPictureOf(int serial) { m_showFirstOf = serial; }
    int droppedCount() const { return m_dropped.load(); }

private:
    void run();
    // Shows, drops or waits for the picture at the head of the queue.
    void step();
    double targetDelay(double delay) const;
    static double durationBetween(const VideoPicture& shown, const VideoPicture& next);
    // Hands the head on and takes it off the queue. False when it could not be handed on yet (it
    // stays at the head, after a short wait) or a seek cleared it away meanwhile.
    bool handOver(const FrameQueue<VideoPicture>::Head& head);
    void sleep(double seconds);

    FrameQueue<VideoPicture>& m_pictures;
    const PacketQueue& m_packets;
    Sync m_sync;
    Present m_present;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_stopping { false };
    std::atomic<bool> m_paused { true };
    std::atomic<int> m_showFirstOf { -1 };
    std::atomic<int> m_dropped { 0 };
    // Touched only by the thread.
    std::optional<VideoPicture> m_last;
    double m_frameTimer { 0 };
    double m_pausedAt { 0 };
    bool m_wasPaused { false };
    std::thread m_thread;
};

} // namespace kit

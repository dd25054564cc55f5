#pragma once

#include "kit/media/AudioDecoder.h"
#include "kit/media/AudioOutput.h"
#include "kit/media/BufferingMonitor.h"
#include "kit/media/Clock.h"
#include "kit/media/Demuxer.h"
#include "kit/media/FrameQueue.h"
#include "kit/media/MediaFrames.h"
#include "kit/media/MediaSource.h"
#include "kit/media/PacketQueue.h"
#include "kit/media/PlaybackEvent.h"
#include "kit/media/VideoDecoder.h"
#include "kit/media/VideoPresenter.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kit {

// One playing session of one source. The reader thread opens the source, starts the decoders and
// outputs, then moves packets into the queues; it also carries out seeks and notices the end. A
// watcher thread notices buffering (the reader may be blocked in a read just then) and lets sound
// and pictures start together. Events come
// out on the session's threads; the player moves them to the main thread. Destroying a session
// stops and joins all of its threads.
//
//   reader ──▶ audio packets ──▶ audio decoder ──▶ audio chunks ──▶ audio output ──▶ sink (clock)
//          └─▶ video packets ──▶ video decoder ──▶ pictures ──▶ presenter ──▶ onPicture
class Playback {
public:
    struct Settings {
        MediaSource source;
        std::int64_t bufferSize { 524288 };
        double networkTimeout { 15 };
        Scaler::Size surface;
        bool stretch { false };
        // Which pictures the surface takes as the decoder's planes (VideoSurface::takesPlanes).
        Scaler::Planes planes { Scaler::Planes::Never };
    };
    using Event = PlaybackEvent;
    struct Callbacks {
        std::function<void(Event)> onEvent;
        VideoPresenter::Present onPicture;
    };

    Playback(Settings settings, Callbacks callbacks);
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Starts the reader thread: later exactly one of Prepared and Error.
    void begin();
    // Makes every thread wind down without waiting for them (the destructor waits).
    void requestStop();

    void setPaused(bool paused);
    // An accurate seek lands on the target: the pictures and sound between the key frame before
    // it and the target are decoded and dropped. A key-frame seek resumes at that key frame.
    void seek(double seconds, bool accurate = true);
    // Seconds from the start: the target while a seek is under way (until its first picture is on
    // show), then the time of what is shown and heard (with video, never past the picture on screen).
    double position() const;
    // Main thread: a picture of `serial` is about to be shown (or would be, without a surface).
    // False when a seek has left it behind: it is not to be shown.
    bool pictureShown(int serial);
    // Main thread: whether the picture of the position (the session's first, or the first after the
    // last seek) is still to be shown, and one is coming.
    bool pictureDue() const { return m_prepared && seekUnderWay(); }
    int bufferProgress() const { return m_bufferProgress.load(); }
    void setSurface(Scaler::Size surface, bool stretch);
    // Pictures skipped to keep up: dropped before scaling or instead of being shown.
    int droppedPictures() const;

private:
    void run();
    std::optional<std::string> openStreams();
    bool openAudio(int streamIndex);
    bool openVideo(int streamIndex);
    ffmpeg::CodecContextPtr openCodec(const AVStream& stream) const;
    void readLoop();
    void takePacket(AVPacket& packet);
    void endInput(std::optional<std::string> failure);
    bool endedEarly() const;
    void handleSeekRequest();
    void watch();
    void waitForVideo();
    void updateStartUp();
    void updateBuffering();
    void checkCompletion();
    bool queuesFull() const;
    bool outputsDrained() const;
    bool isStarved() const;
    bool seekUnderWay() const;
    void applyPauseState();
    void waitForWork(double seconds);
    void emit(Event::Kind kind, std::string message = {});
    const Clock& masterClock() const;

    Settings m_settings;
    Callbacks m_callbacks;
    mutable std::mutex m_surfaceMutex;

    Demuxer m_demuxer;
    PacketQueue m_audioPackets;
    PacketQueue m_videoPackets;
    FrameQueue<AudioChunk> m_audioChunks { 9 };
    // Also how many pictures are decoded ahead before sound and pictures start.
    static constexpr std::size_t kPictureQueueSize = 3;
    FrameQueue<VideoPicture> m_videoPictures { kPictureQueueSize };
    Clock m_audioClock;
    Clock m_videoClock;
    int m_audioStream { -1 };
    int m_videoStream { -1 };
    // The video's size as shown (after its rotation); set by the reader before Prepared.
    Scaler::Size m_videoSize;
    // Made by the reader before Prepared and kept until the end; the main thread uses them only
    // once m_prepared is set.
    std::unique_ptr<AudioOutput> m_audioOutput;
    std::unique_ptr<AudioDecoder> m_audioDecoder;
    std::unique_ptr<VideoDecoder> m_videoDecoder;
    std::unique_ptr<VideoPresenter> m_presenter;
    std::atomic<bool> m_prepared { false };
    std::atomic<bool> m_audioIsMaster { false };

    std::atomic<bool> m_stopping { false };
    std::mutex m_readerMutex;
    std::condition_variable m_readerWake;
    struct SeekRequest {
        double target { 0 };
        bool accurate { true };
        unsigned number { 0 };
    };
    std::optional<SeekRequest> m_seekRequest;
    // The number of the last request the reader has carried out (or given up on).
    std::atomic<unsigned> m_seeksHandled { 0 };

    std::mutex m_pauseMutex;
    std::atomic<bool> m_userPaused { true };
    std::atomic<bool> m_buffering { false };
    std::atomic<bool> m_waitingForVideo { false };
    std::atomic<double> m_waitingSince { -1 };
    bool m_effectivePaused { false };

    // The monitor belongs to the watcher thread, the input's failure and the completion flag to the
    // reader.
    BufferingMonitor m_monitor;
    std::atomic<bool> m_endOfInput { false };
    std::optional<std::string> m_inputFailure;
    // Seconds from the start up to which the packets read since opening or the last seek reach.
    double m_readUpTo { 0 };
    bool m_completeSent { false };
    std::atomic<int> m_bufferProgress { 0 };

    // Main thread only.
    mutable double m_lastPosition { 0 };
    mutable double m_seekFloor { 0 };
    unsigned m_seeksAsked { 0 };
    bool m_everStarted { false };
    // The serial of the picture on show (0: none yet).
    int m_shownSerial { 0 };

    std::thread m_reader;
    std::thread m_watcher;
};

} // namespace kit

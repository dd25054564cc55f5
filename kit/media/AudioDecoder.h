#pragma once

#include "kit/media/AudioSink.h"
#include "kit/media/Decoder.h"
#include "kit/media/FrameQueue.h"
#include "kit/media/MediaFrames.h"
#include "kit/media/Resampler.h"

#include <thread>

namespace kit {

// The audio decoder thread: packets in, output-ready sample chunks with their times out.
class AudioDecoder {
public:
    struct Timing {
        AVRational timeBase { 1, 1 };
        double startTime { 0 };
    };
    AudioDecoder(ffmpeg::CodecContextPtr context, Timing timing, PacketQueue& packets, FrameQueue<AudioChunk>& chunks,
        AudioSink::Format output);
    // Joins the thread; the queues must have been aborted first.
    ~AudioDecoder();

    void start();
    int finishedSerial() const { return m_decoder.finishedSerial(); }

private:
    void run();

    // Drops what lies before the place a seek lands on, and the part of a chunk that does.
    bool trimToLanding(AudioChunk& chunk) const;

    Decoder m_decoder;
    PacketQueue& m_packets;
    AudioSink::Format m_output;
    Timing m_timing;
    FrameQueue<AudioChunk>& m_chunks;
    Resampler m_resampler;
    std::thread m_thread;
};

} // namespace kit

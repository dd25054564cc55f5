#pragma once

#include "kit/media/AudioSink.h"
#include "kit/media/Clock.h"
#include "kit/media/FrameQueue.h"
#include "kit/media/MediaFrames.h"
#include "kit/media/PacketQueue.h"

#include <atomic>
#include <memory>

namespace kit {

// The audio output: hands decoded samples to the sink at the pace it asks for them, applies the
// application's gain, and sets the audio clock from what is being heard. Silence while paused.
class AudioOutput {
public:
    AudioOutput(FrameQueue<AudioChunk>& chunks, const PacketQueue& packets, Clock& clock);
    ~AudioOutput();

    // Opens the sound device (or the null sink); returns the format decoders must produce.
    AudioSink::Format open(AudioSink::Format wanted);
    void start();
    void setPaused(bool paused) { m_paused = paused; }
    // Whether samples taken from the queue have not all been handed to the sink yet.
    bool hasPendingSamples() const { return m_hasPending.load(); }

    // The application volume, 0 to 1, applied to every player's output.
    static void setGlobalGain(double gain);
    static double globalGain();

private:
    void fill(float* samples, int frames);
    bool takeNextChunk();

    FrameQueue<AudioChunk>& m_chunks;
    const PacketQueue& m_packets;
    Clock& m_clock;
    std::unique_ptr<AudioSink> m_sink;
    AudioSink::Format m_format;
    double m_latency { 0 };
    // Touched only by the sink's thread.
    AudioChunk m_current;
    std::size_t m_offset { 0 };
    std::atomic<bool> m_paused { true };
    std::atomic<bool> m_hasPending { false };
};

} // namespace kit

#pragma once

#include <functional>
#include <memory>

namespace kit {

// Where audio samples go: a sound device, or nothing at all. Either way the sink asks for
// samples at the pace they would be heard, so the audio clock runs in real time.
class AudioSink {
public:
    struct Format {
        int sampleRate { 0 };
        int channels { 0 };
    };
    // Fills `frames` frames of interleaved float samples, on the sink's own thread.
    using Fill = std::function<void(float* samples, int frames)>;

    virtual ~AudioSink() = default;

    virtual Format format() const = 0;
    // Seconds of audio between a fill and the moment it is heard.
    virtual double latency() const = 0;
    virtual void start() = 0;

    // Readies the sound system; the player calls it on the main thread.
    static void initialize();
    // The sound device when one opens, else a sink that discards samples in real time; the first
    // time no device opens, kNoDeviceNotice goes to standard error.
    static std::unique_ptr<AudioSink> open(Format wanted, Fill fill);

    static constexpr const char* kNoDeviceNotice = "No sound device is available: videos play without sound.";
};

} // namespace kit

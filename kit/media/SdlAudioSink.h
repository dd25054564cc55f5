#pragma once

#include "kit/media/AudioSink.h"

#include <SDL2/SDL.h>

namespace kit {

// The sound device through SDL2 (audio only). Closing waits for a running fill to end.
class SdlAudioSink final : public AudioSink {
public:
    // Starts SDL's audio subsystem once; call on the main thread before the first open().
    static bool initialize();
    // Null when SDL has no audio driver or no device opens.
    static std::unique_ptr<SdlAudioSink> open(Format wanted, Fill fill);
    ~SdlAudioSink() override;

    Format format() const override { return m_format; }
    double latency() const override { return m_latency; }
    void start() override;

private:
    SdlAudioSink(Fill fill);
    static void callback(void* self, Uint8* stream, int length);

    Fill m_fill;
    SDL_AudioDeviceID m_device { 0 };
    Format m_format;
    double m_latency { 0 };
};

} // namespace kit

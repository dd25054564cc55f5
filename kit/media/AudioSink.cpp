#include "kit/media/AudioSink.h"

#include "kit/media/NullAudioSink.h"
#include "kit/media/SdlAudioSink.h"

#include <iostream>
#include <mutex>

namespace kit {

void AudioSink::initialize()
{
    SdlAudioSink::initialize();
}

std::unique_ptr<AudioSink> AudioSink::open(Format wanted, Fill fill)
{
    if (auto device = SdlAudioSink::open(wanted, fill))
        return device;
    // No sound device is normal on servers and in containers: said once, not at every video.
    static std::once_flag told;
    std::call_once(told, [] { std::cerr << kNoDeviceNotice << '\n'; });
    return std::make_unique<NullAudioSink>(wanted, std::move(fill));
}

} // namespace kit

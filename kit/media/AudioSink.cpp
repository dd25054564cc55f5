#include "kit/media/AudioSink.h"

#include "kit/media/NullAudioSink.h"
#include "kit/media/SdlAudioSink.h"

namespace kit {

void AudioSink::initialize()
{
    SdlAudioSink::initialize();
}

std::unique_ptr<AudioSink> AudioSink::open(Format wanted, Fill fill)
{
    if (auto device = SdlAudioSink::open(wanted, fill))
        return device;
    return std::make_unique<NullAudioSink>(wanted, std::move(fill));
}

} // namespace kit

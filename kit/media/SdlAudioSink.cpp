#include "kit/media/SdlAudioSink.h"

#include <algorithm>
#include <mutex>

#include <dlfcn.h>

namespace kit {

namespace {

// About 30 fills a second, as a power of two, at least 512 frames.
Uint16 bufferFrames(int sampleRate)
{
    int frames = 512;
    while (frames * 2 <= sampleRate / 30)
        frames *= 2;
    return static_cast<Uint16>(std::min(frames, 8192));
}

void quietAlsaError(const char*, int, const char*, int, const char*, ...)
{
}

// SDL's ALSA driver loads libasound, which prints its own errors on standard error ("ALSA lib
// pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default" and seven more) for every device it
// cannot open: on a machine without a sound card, each video played added eight lines. The player
// says once itself that it plays without sound, so the library's error handler, in the library SDL
// loads (the same soname), is replaced by a quiet one. Nothing is linked: where the library is
// missing, SDL cannot use it either. It stays loaded, so the handler lasts.
void quietAlsaLibrary()
{
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(library, "snd_lib_error_set_handler")))
        setHandler(&quietAlsaError);
}

} // namespace

bool SdlAudioSink::initialize()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        quietAlsaLibrary();
        ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    });
    return ready;
}

SdlAudioSink::SdlAudioSink(Fill fill)
    : m_fill(std::move(fill))
{
}

std::unique_ptr<SdlAudioSink> SdlAudioSink::open(Format wanted, Fill fill)
{
    if (!initialize())
        return nullptr;
    std::unique_ptr<SdlAudioSink> sink(new SdlAudioSink(std::move(fill)));
    SDL_AudioSpec desired {};
    desired.freq = wanted.sampleRate;
    desired.format = AUDIO_F32SYS;
    desired.channels = static_cast<Uint8>(std::clamp(wanted.channels, 1, 2));
    desired.samples = bufferFrames(wanted.sampleRate);
    desired.callback = &SdlAudioSink::callback;
    desired.userdata = sink.get();
    SDL_AudioSpec obtained {};
    sink->m_device = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained,
        SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (sink->m_device == 0 || obtained.freq <= 0 || obtained.channels == 0)
        return nullptr;
    sink->m_format = { obtained.freq, obtained.channels };
    // One buffer is being heard while the next is filled.
    sink->m_latency = 2.0 * obtained.samples / obtained.freq;
    return sink;
}

SdlAudioSink::~SdlAudioSink()
{
    if (m_device)
        SDL_CloseAudioDevice(m_device);
}

void SdlAudioSink::start()
{
    SDL_PauseAudioDevice(m_device, 0);
}

void SdlAudioSink::callback(void* self, Uint8* stream, int length)
{
    auto& sink = *static_cast<SdlAudioSink*>(self);
    int frames = length / static_cast<int>(sizeof(float) * sink.m_format.channels);
    sink.m_fill(reinterpret_cast<float*>(stream), frames);
}

} // namespace kit

#include "kit/media/AudioSink.h"
#include "kit/media/NullAudioSink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace kit;

// Without a sound device (here an audio driver SDL does not have) every sink discards its samples in
// real time, and the player says once, not at every video, that it plays without sound.
TEST(AudioSink, WithoutADeviceItSaysOnceThatItPlaysWithoutSound)
{
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    AudioSink::initialize();
    auto fill = [](float*, int) {};
    auto first = AudioSink::open({ 44100, 2 }, fill);
    auto second = AudioSink::open({ 48000, 1 }, fill);
    const std::string said = testing::internal::GetCapturedStderr();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!dynamic_cast<NullAudioSink*>(first.get()))
        GTEST_SKIP() << "an earlier test of this process started SDL's audio with its dummy driver";
    EXPECT_NE(dynamic_cast<NullAudioSink*>(second.get()), nullptr);
    EXPECT_EQ(said, std::string(AudioSink::kNoDeviceNotice) + "\n");
}

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// No sound in the playback tests: SDL's dummy driver takes the samples in real time. Set for the
// whole program before any case opens a player.
class SilentAudio : public ::testing::Environment {
public:
    void SetUp() override { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

[[maybe_unused]] auto* const silentAudio = ::testing::AddGlobalTestEnvironment(new SilentAudio);

} // namespace

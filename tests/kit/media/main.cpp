#include "MediaFiles.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class MediaEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // No sound in tests: SDL's dummy driver takes the samples in real time.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        MediaFiles::prepare();
    }
    void TearDown() override { MediaFiles::cleanUp(); }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new MediaEnvironment);
    return RUN_ALL_TESTS();
}

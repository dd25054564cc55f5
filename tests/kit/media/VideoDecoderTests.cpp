#include "kit/media/VideoDecoder.h"

#include <gtest/gtest.h>

using kit::VideoDecoder;

// More frame threads than cores make the first picture wait for the ones decoded beside it and
// hold a picture's buffers each, for no gain in speed.
TEST(VideoDecoderTest, FrameThreadsFollowThePictureSizeButNeverPassTheCores)
{
    struct Case {
        int width;
        int height;
        int cores;
        int expected;
    };
    const Case cases[] = {
        { 640, 360, 8, 1 },
        { 720, 576, 8, 1 },
        { 1280, 720, 8, 2 },
        { 1280, 720, 1, 1 },
        { 1920, 1080, 8, 4 },
        { 1920, 1080, 4, 4 },
        { 1920, 1080, 2, 2 },
        { 1920, 1080, 1, 1 },
        { 3840, 2160, 8, 6 },
        { 3840, 2160, 3, 3 },
        { 3840, 2160, 0, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " on " << c.cores << " cores");
        EXPECT_EQ(VideoDecoder::frameThreads(c.width, c.height, c.cores), c.expected);
    }
}

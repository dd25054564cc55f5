#include "kit/media/Scaler.h"

#include <gtest/gtest.h>

using kit::Scaler;

namespace {

TEST(ScalerTest, FittedSizeKeepsTheDisplayAspectUnlessStretching)
{
    struct Case {
        Scaler::Size picture;
        AVRational sampleAspect;
        Scaler::Size surface;
        bool stretch;
        Scaler::Size expected;
    };
    const Case cases[] = {
        { { 320, 240 }, { 0, 1 }, { 160, 160 }, false, { 160, 120 } },
        { { 320, 240 }, { 1, 1 }, { 640, 1136 }, false, { 640, 480 } },
        { { 1920, 1080 }, { 1, 1 }, { 1136, 640 }, false, { 1136, 639 } },
        { { 240, 320 }, { 1, 1 }, { 1136, 640 }, false, { 480, 640 } },
        { { 720, 576 }, { 16, 15 }, { 400, 400 }, false, { 400, 300 } },
        { { 320, 240 }, { 1, 1 }, { 160, 160 }, true, { 160, 160 } },
        { { 0, 0 }, { 1, 1 }, { 160, 160 }, false, { 160, 160 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.picture.width << "x" << c.picture.height << " in "
                                          << c.surface.width << "x" << c.surface.height);
        EXPECT_EQ(Scaler::fittedSize(c.picture, c.sampleAspect, c.surface, c.stretch), c.expected);
    }
}

TEST(ScalerTest, PicturesWithAlphaArePremultiplied)
{
    auto picture = kit::ffmpeg::makeFrame();
    picture->format = AV_PIX_FMT_RGBA;
    picture->width = 2;
    picture->height = 2;
    ASSERT_GE(av_frame_get_buffer(picture.get(), 0), 0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            std::uint8_t* pixel = picture->data[0] + y * picture->linesize[0] + x * 4;
            pixel[0] = 200, pixel[1] = 100, pixel[2] = 50, pixel[3] = 128;
        }
    }
    Scaler scaler;
    auto frame = scaler.scale(*picture, { 2, 2 }, true);
    ASSERT_TRUE(frame);
    auto argb = *reinterpret_cast<const std::uint32_t*>(frame->pixels.data());
    EXPECT_EQ(argb >> 24, 128u);
    EXPECT_EQ((argb >> 16) & 0xff, 100u);
    EXPECT_EQ((argb >> 8) & 0xff, 50u);
    EXPECT_EQ(argb & 0xff, 25u);
}

} // namespace

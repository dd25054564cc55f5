#include "CornerPicture.h"

#include "kit/media/Rotator.h"
#include "kit/media/Scaler.h"

extern "C" {
#include <libavutil/display.h>
}

#include <array>
#include <gtest/gtest.h>

using kit::Orientation;
using kit::Rotator;

namespace {

// 96 × 64 of I420 blue with a red block over the top left 24 × 16, as a decoder leaves it.
kit::ffmpeg::FramePtr cornerPicture()
{
    auto picture = kit::ffmpeg::makeFrame();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = 96;
    picture->height = 64;
    if (av_frame_get_buffer(picture.get(), 0) < 0)
        return nullptr;
    // Limited-range BT.601: red is Y 81, U 90, V 240; blue is Y 41, U 240, V 110.
    const std::array<std::array<std::uint8_t, 3>, 2> colours { { { 41, 240, 110 }, { 81, 90, 240 } } };
    for (int plane = 0; plane < 3; ++plane) {
        int shift = plane == 0 ? 0 : 1;
        for (int y = 0; y < picture->height >> shift; ++y)
            for (int x = 0; x < picture->width >> shift; ++x) {
                bool red = x < 24 >> shift && y < 16 >> shift;
                picture->data[plane][y * picture->linesize[plane] + x] = colours[red][plane];
            }
    }
    return picture;
}

} // namespace

// Every one of the eight quarter turns and mirror images a display matrix can hold, made the way
// FFmpeg makes them (a clockwise turn, then a mirror image across the vertical or horizontal).
TEST(RotatorTest, EachDisplayMatrixTurnsThePictureAsItSays)
{
    struct Case {
        const char* name;
        double clockwise;
        bool mirrorX;
        bool mirrorY;
        Corner red;
        bool swapsSides;
    };
    const Case cases[] = {
        { "upright", 0, false, false, Corner::TopLeft, false },
        { "a quarter turn clockwise", 90, false, false, Corner::TopRight, true },
        { "a half turn", 180, false, false, Corner::BottomRight, false },
        { "a quarter turn anticlockwise", -90, false, false, Corner::BottomLeft, true },
        { "mirrored left to right", 0, true, false, Corner::TopRight, false },
        { "mirrored top to bottom", 0, false, true, Corner::BottomLeft, false },
        { "clockwise, then mirrored left to right", 90, true, false, Corner::TopLeft, true },
        { "anticlockwise, then mirrored left to right", -90, true, false, Corner::BottomRight, true },
        { "nearly a quarter turn clockwise", 88.5, false, false, Corner::TopRight, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<std::int32_t, 9> matrix {};
        av_display_rotation_set(matrix.data(), c.clockwise);
        av_display_matrix_flip(matrix.data(), c.mirrorX, c.mirrorY);
        auto orientation = Orientation::fromDisplayMatrix(matrix.data());
        EXPECT_EQ(orientation.swapsSides(), c.swapsSides);

        auto picture = cornerPicture();
        ASSERT_TRUE(picture);
        Rotator rotator(orientation);
        // Twice: the second picture goes through the filters already set up.
        for (int round = 0; round < 2; ++round) {
            auto turned = rotator.rotate(*picture);
            EXPECT_EQ(turned == nullptr, orientation.isUpright()) << "an upright picture is shown as it is";
            const AVFrame& upright = turned ? *turned : *picture;
            EXPECT_EQ(upright.width, c.swapsSides ? 64 : 96);
            EXPECT_EQ(upright.height, c.swapsSides ? 96 : 64);
            for (int plane = 0; plane < 3; ++plane)
                EXPECT_GT(upright.linesize[plane], 0) << "rows stored top down, as a carrier takes planes";
            kit::Scaler scaler;
            auto shown = scaler.scale(upright, { upright.width, upright.height }, false);
            ASSERT_TRUE(shown);
            EXPECT_EQ(redCorner(*shown), c.red);
        }
    }
}

// A stream without a display matrix is upright; so is a matrix with nothing in it.
TEST(RotatorTest, NoMatrixOrAnEmptyOneIsUpright)
{
    EXPECT_TRUE(Orientation::fromDisplayMatrix(nullptr).isUpright());
    std::array<std::int32_t, 9> empty {};
    EXPECT_TRUE(Orientation::fromDisplayMatrix(empty.data()).isUpright());
}

#include "CornerPicture.h"
#include "FencedBuffer.h"

#include "kit/media/FormatConverter.h"
#include "kit/media/Rotator.h"
#include "kit/media/Scaler.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

using kit::Orientation;
using kit::Rotator;

namespace {

// A picture of `format` as a decoder leaves it, each byte of each plane (counted to the row's
// end) set by `fill(plane, x, y)` (x in bytes).
kit::ffmpeg::FramePtr filledPicture(AVPixelFormat format, int width, int height,
    const std::function<std::uint8_t(int plane, int x, int y)>& fill)
{
    auto picture = kit::ffmpeg::makeFrame();
    picture->format = format;
    picture->width = width;
    picture->height = height;
    if (av_frame_get_buffer(picture.get(), 0) < 0)
        return nullptr;
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    for (int plane = 0; plane < av_pix_fmt_count_planes(format); ++plane) {
        int rows = plane == 1 || plane == 2 ? AV_CEIL_RSHIFT(height, descriptor->log2_chroma_h) : height;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < picture->linesize[plane]; ++x)
                picture->data[plane][y * picture->linesize[plane] + x] = fill(plane, x, y);
    }
    return picture;
}

// 96 × 64 of I420 blue with a red block over the top left 24 × 16.
kit::ffmpeg::FramePtr cornerPicture()
{
    // Limited-range BT.601: red is Y 81, U 90, V 240; blue is Y 41, U 240, V 110.
    const std::array<std::array<std::uint8_t, 3>, 2> colours { { { 41, 240, 110 }, { 81, 90, 240 } } };
    return filledPicture(AV_PIX_FMT_YUV420P, 96, 64, [&](int plane, int x, int y) {
        int shift = plane == 0 ? 0 : 1;
        bool red = x < 24 >> shift && y < 16 >> shift;
        return colours.at(red).at(plane);
    });
}

// A picture of `format` whose every byte tells where it lies (plane, row and byte in the row).
kit::ffmpeg::FramePtr numberedPicture(AVPixelFormat format, int width, int height)
{
    return filledPicture(format, width, height,
        [](int plane, int x, int y) { return static_cast<std::uint8_t>(x * 7 + y * 13 + plane * 31); });
}

// Whether two pictures hold the same samples (padding aside).
bool samePicture(const AVFrame& a, const AVFrame& b)
{
    if (a.width != b.width || a.height != b.height || a.format != b.format)
        return false;
    std::array<int, 4> bytes {};
    if (av_image_fill_linesizes(bytes.data(), static_cast<AVPixelFormat>(a.format), a.width) < 0)
        return false;
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(a.format));
    for (int plane = 0; plane < av_pix_fmt_count_planes(static_cast<AVPixelFormat>(a.format)); ++plane) {
        int rows = plane == 1 || plane == 2 ? AV_CEIL_RSHIFT(a.height, descriptor->log2_chroma_h) : a.height;
        for (int y = 0; y < rows; ++y)
            if (!std::equal(a.data[plane] + y * a.linesize[plane],
                    a.data[plane] + y * a.linesize[plane] + bytes.at(plane), b.data[plane] + y * b.linesize[plane]))
                return false;
    }
    return true;
}

// The orientation of a display matrix made the way FFmpeg makes them: a clockwise turn, then a
// mirror image left to right or top to bottom.
Orientation turnedClockwise(double degrees, bool mirrorX, bool mirrorY = false)
{
    std::array<std::int32_t, 9> matrix {};
    av_display_rotation_set(matrix.data(), degrees);
    av_display_matrix_flip(matrix.data(), mirrorX, mirrorY);
    return Orientation::fromDisplayMatrix(matrix.data());
}

} // namespace

// Every one of the eight quarter turns and mirror images a display matrix can hold.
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
        auto orientation = turnedClockwise(c.clockwise, c.mirrorX, c.mirrorY);
        EXPECT_EQ(orientation.swapsSides(), c.swapsSides);

        auto picture = cornerPicture();
        ASSERT_TRUE(picture);
        Rotator rotator(orientation);
        // Twice: the second picture is turned into the buffer the first one gave back.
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

// Each turn undone gives the stored picture back, byte for byte: every element of every plane went
// somewhere and came back, in each format the rotator copies differently (bytes in blocks, pairs,
// 16-bit samples, packed pixels, 4:2:2 turned into 4:4:0) and at sizes that leave edges beside the blocks.
TEST(RotatorTest, ATurnUndoneGivesThePictureBackByteForByte)
{
    struct Turn {
        const char* name;
        double clockwise;
        bool mirror;
        double undo;
        bool undoMirror;
    };
    const Turn turns[] = {
        { "a quarter turn", 90, false, -90, false },
        { "a half turn", 180, false, 180, false },
        { "a mirror image", 0, true, 0, true },
        { "a quarter turn, mirrored", 90, true, 90, true },
    };
    for (AVPixelFormat format : { AV_PIX_FMT_YUV420P, AV_PIX_FMT_NV12, AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_RGB24,
             AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV422P10LE }) {
        for (auto [width, height] : { std::pair { 96, 64 }, std::pair { 90, 62 } }) {
            for (const auto& turn : turns) {
                SCOPED_TRACE(::testing::Message()
                    << av_get_pix_fmt_name(format) << " " << width << "x" << height << ", " << turn.name);
                auto picture = numberedPicture(format, width, height);
                ASSERT_TRUE(picture);
                Rotator there(turnedClockwise(turn.clockwise, turn.mirror));
                Rotator back(turnedClockwise(turn.undo, turn.undoMirror));
                auto turned = there.rotate(*picture);
                ASSERT_TRUE(turned);
                EXPECT_FALSE(samePicture(*turned, *picture)) << "turned, it is another picture";
                auto undone = back.rotate(*turned);
                ASSERT_TRUE(undone);
                EXPECT_TRUE(samePicture(*undone, *picture));
            }
        }
    }
}

// 4:2:2, as phones' pro modes record it, turned a quarter is 4:4:0 (its chroma planes turned, as
// tall as half the turned picture and as wide as all of it); packed 4:2:2, which the copy cannot
// take, is converted first, to the format FFmpeg's filters pick for their turn.
TEST(RotatorTest, FourTwoTwoPicturesAreTurnedToo)
{
    struct Case {
        AVPixelFormat format;
        // None: any the turn takes.
        AVPixelFormat turnedAs;
    };
    const Case cases[] = {
        { AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV440P },
        { AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_YUV440P10LE },
        { AV_PIX_FMT_YUYV422, AV_PIX_FMT_NONE },
        { AV_PIX_FMT_UYVY422, AV_PIX_FMT_NONE },
    };
    struct Turn {
        double clockwise;
        Corner red;
    };
    auto corner = cornerPicture();
    ASSERT_TRUE(corner);
    for (const auto& c : cases) {
        kit::FormatConverter converter;
        const AVFrame* stored = converter.convert(*corner, c.format);
        ASSERT_TRUE(stored);
        for (auto turn :
            { Turn { 90, Corner::TopRight }, Turn { -90, Corner::BottomLeft }, Turn { 180, Corner::BottomRight } }) {
            SCOPED_TRACE(::testing::Message() << av_get_pix_fmt_name(c.format) << ", " << turn.clockwise);
            auto orientation = turnedClockwise(turn.clockwise, false);
            EXPECT_TRUE(Rotator::canTurn(c.format, orientation));
            Rotator rotator(orientation);
            auto turned = rotator.rotate(*stored);
            ASSERT_TRUE(turned);
            if (c.turnedAs != AV_PIX_FMT_NONE && orientation.swapsSides()) {
                EXPECT_EQ(turned->format, c.turnedAs);
            }
            EXPECT_EQ(turned->width, orientation.swapsSides() ? 64 : 96);
            EXPECT_EQ(turned->height, orientation.swapsSides() ? 96 : 64);
            kit::Scaler scaler;
            auto shown = scaler.scale(*turned, { turned->width, turned->height }, false);
            ASSERT_TRUE(shown);
            EXPECT_EQ(redCorner(*shown), turn.red);
        }
    }
}

// A phone's clip turned upright takes the width its picture was tall (360 for 360p): turned, then
// drawn at its own size (swscale's unscaled path) and into a phone's screen, into exactly the room
// the scaler gives it, fenced by a page that cannot be touched, at heights that turn into odd
// widths, widths 8 past a multiple of 16 and 16 past a multiple of 32.
TEST(RotatorTest, ATurnedPictureIsDrawnWithinItsRoom)
{
    FencedBuffer fenced(kit::Scaler::roomFor({ 1136, 1136 }).bytes);
    for (auto [format, storedHeight] : { std::pair { AV_PIX_FMT_YUV420P, 343 }, std::pair { AV_PIX_FMT_YUV420P, 361 },
             std::pair { AV_PIX_FMT_YUV420P, 344 }, std::pair { AV_PIX_FMT_YUV420P, 360 },
             std::pair { AV_PIX_FMT_YUV420P, 376 }, std::pair { AV_PIX_FMT_YUV420P, 720 },
             std::pair { AV_PIX_FMT_YUV420P, 352 }, std::pair { AV_PIX_FMT_YUV420P, 368 },
             std::pair { AV_PIX_FMT_YUV420P, 1072 }, std::pair { AV_PIX_FMT_YUV422P, 360 },
             std::pair { AV_PIX_FMT_YUV422P10LE, 376 } }) {
        SCOPED_TRACE(::testing::Message() << av_get_pix_fmt_name(format) << ", " << storedHeight);
        auto picture = numberedPicture(format, 640, storedHeight);
        ASSERT_TRUE(picture);
        Rotator rotator(turnedClockwise(90, false));
        auto turned = rotator.rotate(*picture);
        ASSERT_TRUE(turned);
        ASSERT_EQ(turned->width, storedHeight);
        kit::Scaler scaler;
        for (kit::Scaler::Size surface : { kit::Scaler::Size { storedHeight, 640 }, kit::Scaler::Size { 640, 1136 } }) {
            auto target = kit::Scaler::fittedSize({ turned->width, turned->height }, { 1, 1 }, surface, false);
            std::uint8_t* pixels = fenced.place(kit::Scaler::roomFor(target).bytes);
            ASSERT_TRUE(scaler.draw(*turned, target, pixels));
            EXPECT_TRUE(fenced.leadIsIntact());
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

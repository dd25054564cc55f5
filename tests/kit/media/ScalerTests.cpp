#include "FencedBuffer.h"

#include "kit/media/Scaler.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

using kit::Scaler;

namespace {

// A decoded picture of `format` with a gradient in every plane, as a decoder leaves it.
kit::ffmpeg::FramePtr gradientPicture(AVPixelFormat format, int width, int height,
    AVColorSpace colours = AVCOL_SPC_UNSPECIFIED)
{
    auto picture = kit::ffmpeg::makeFrame();
    picture->format = format;
    picture->width = width;
    picture->height = height;
    picture->colorspace = colours;
    if (av_frame_get_buffer(picture.get(), 0) < 0)
        return nullptr;
    for (int plane = 0; plane < 4 && picture->data[plane]; ++plane) {
        int rows = plane == 0 ? height : height / 2;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < picture->linesize[plane]; ++x)
                picture->data[plane][y * picture->linesize[plane] + x] = static_cast<std::uint8_t>(
                    16 + (x * 3 + y * 5 + plane * 40) % 220);
    }
    return picture;
}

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
        SCOPED_TRACE(::testing::Message()
            << c.picture.width << "x" << c.picture.height << " in " << c.surface.width << "x" << c.surface.height);
        EXPECT_EQ(Scaler::fittedSize(c.picture, c.sampleAspect, c.surface, c.stretch), c.expected);
    }
}

// An odd width is scaled a pixel wider (swscale's fast paths take even widths) and that column
// left out: the frame keeps its width, and its last column is picture, not padding.
TEST(ScalerTest, AnOddWidthIsPictureToItsLastColumn)
{
    auto picture = gradientPicture(AV_PIX_FMT_YUV420P, 64, 48);
    ASSERT_TRUE(picture);
    for (int plane = 0; plane < 3; ++plane)
        std::fill_n(picture->data[plane], picture->linesize[plane] * (plane == 0 ? 48 : 24), plane == 0 ? 81 : 90);
    Scaler scaler;
    for (int width : { 33, 639, 1 }) {
        SCOPED_TRACE(width);
        auto frame = scaler.scale(*picture, { width, 48 }, true);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width, width);
        ASSERT_GE(frame->stride, width * 4);
        ASSERT_GE(frame->pixels.size(), static_cast<std::size_t>(frame->stride) * 48);
        for (int y : { 0, 47 }) {
            const std::uint8_t* row = frame->pixels.data() + static_cast<std::size_t>(y) * frame->stride;
            EXPECT_TRUE(std::equal(row, row + 4, row + (width - 1) * 4)) << "the last column is the picture's colour";
            EXPECT_EQ(row[(width - 1) * 4 + 3], 0xff) << "opaque";
        }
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

TEST(ScalerTest, ASurfaceThatTakesPlanesGetsTheDecodersOwnPlanesUncopied)
{
    struct Case {
        const char* name;
        AVPixelFormat format;
        AVColorSpace colours;
        Scaler::Planes wanted;
        Scaler::Size surface;
        Scaler::Size shown;
        std::optional<kit::VideoPlanes::Format> expected; // none: converted to ARGB
    };
    using enum Scaler::Planes;
    const Case cases[] = {
        { "I420", AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709, Always, { 32, 32 }, { 32, 24 }, kit::VideoPlanes::Format::I420 },
        { "NV12", AV_PIX_FMT_NV12, AVCOL_SPC_UNSPECIFIED, Always, { 32, 32 }, { 32, 24 },
            kit::VideoPlanes::Format::NV12 },
        { "not wanted", AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709, Never, { 32, 32 }, { 32, 24 }, std::nullopt },
        { "4:4:4, no renderer format", AV_PIX_FMT_YUV444P, AVCOL_SPC_BT709, Always, { 32, 32 }, { 32, 24 },
            std::nullopt },
        { "BT.2020, no renderer conversion", AV_PIX_FMT_YUV420P, AVCOL_SPC_BT2020_NCL, Always, { 32, 32 }, { 32, 24 },
            std::nullopt },
        { "at its own size only, shrunk", AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709, AtOwnSize, { 32, 32 }, { 32, 24 },
            std::nullopt },
        { "at its own size only, enlarged", AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709, AtOwnSize, { 128, 128 }, { 128, 96 },
            std::nullopt },
        { "at its own size only, and so shown", AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709, AtOwnSize, { 64, 48 }, { 64, 48 },
            kit::VideoPlanes::Format::I420 },
        { "at its own size in a wider surface", AV_PIX_FMT_NV12, AVCOL_SPC_BT709, AtOwnSize, { 100, 48 }, { 64, 48 },
            kit::VideoPlanes::Format::NV12 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = gradientPicture(c.format, 64, 48, c.colours);
        ASSERT_TRUE(picture);
        Scaler scaler;
        auto frame = scaler.scale(*picture, c.surface, false, c.wanted);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width, c.shown.width);
        EXPECT_EQ(frame->height, c.shown.height) << "fitted to the surface as an ARGB frame would be";
        if (!c.expected) {
            EXPECT_FALSE(frame->planes);
            EXPECT_GE(frame->pixels.size(), static_cast<std::size_t>(frame->stride) * c.shown.height);
            continue;
        }
        ASSERT_TRUE(frame->planes);
        EXPECT_TRUE(frame->pixels.empty());
        EXPECT_EQ(frame->planes->format(), *c.expected);
        EXPECT_EQ(frame->planes->width(), 64);
        EXPECT_EQ(frame->planes->height(), 48);
        EXPECT_EQ(frame->planes->plane(0), picture->data[0]) << "the decoder's buffer itself";
        EXPECT_EQ(frame->planes->pitch(1), picture->linesize[1]);
        // The planes outlive the decoder's frame (it is reused for the next picture).
        std::vector<std::uint8_t> luma(picture->data[0], picture->data[0] + picture->linesize[0] * 48);
        av_frame_unref(picture.get());
        EXPECT_TRUE(std::equal(luma.begin(), luma.end(), frame->planes->plane(0)));
    }
}

TEST(ScalerTest, PlanesConvertedInSoftwareMatchTheArgbFrameExactly)
{
    // Snapshots of a carrier that took planes must not change from when it took ARGB frames.
    auto picture = gradientPicture(AV_PIX_FMT_YUV420P, 96, 54);
    ASSERT_TRUE(picture);
    Scaler direct;
    auto argb = direct.scale(*picture, { 40, 40 }, false);
    Scaler planar;
    auto planes = planar.scale(*picture, { 40, 40 }, false, Scaler::Planes::Always);
    ASSERT_TRUE(argb && planes && planes->planes);
    auto converted = planes->planes->converted(planes->width, planes->height);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->width, argb->width);
    EXPECT_EQ(converted->height, argb->height);
    EXPECT_EQ(converted->stride, argb->stride);
    EXPECT_EQ(converted->pixels, argb->pixels);
}

// Each picture drawn into exactly the room roomFor() gives it, fenced by a page that cannot be
// touched: a write past it faults. swscale's vector code writes whole blocks of pixels past a row's
// last one, unseen by the sanitizers (at its own size, I420 once wrote 32 bytes past rows of exactly
// four bytes a pixel at widths 8 past a multiple of 16: 344, 360, 376). Every width a phone's screen
// or clip may have, at the picture's own size (swscale's unscaled paths) and scaled, from the
// decoders' usual formats; other formats (4:2:2, 4:4:4, 10-bit, and ARGB as a paused picture is
// refitted) at odd widths, widths 8 past a multiple of 16 and 16 past a multiple of 32.
TEST(ScalerTest, NoPictureIsDrawnPastItsRoom)
{
    std::vector<int> everyWidth(1919);
    std::iota(everyWidth.begin(), everyWidth.end(), 2);
    const std::vector<int> someWidths { 2, 3, 17, 343, 639, 1079, 8, 24, 344, 360, 376, 1064, 16, 48, 352, 368, 720,
        1080, 1136, 1920 };
    struct Case {
        AVPixelFormat format;
        bool ownSize;
        const std::vector<int>& widths;
    };
    const Case cases[] = {
        { AV_PIX_FMT_YUV420P, true, everyWidth },
        { AV_PIX_FMT_YUV420P, false, everyWidth },
        { AV_PIX_FMT_NV12, true, everyWidth },
        { AV_PIX_FMT_NV12, false, someWidths },
        { AV_PIX_FMT_YUV420P10LE, true, someWidths },
        { AV_PIX_FMT_YUV422P, true, someWidths },
        { AV_PIX_FMT_YUV444P10LE, true, someWidths },
        { AV_PIX_FMT_0RGB32, true, someWidths },
        { AV_PIX_FMT_0RGB32, false, someWidths },
    };
    constexpr int kHeight = 4;
    FencedBuffer fenced(Scaler::roomFor({ 1920, kHeight }).bytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(
            ::testing::Message() << av_get_pix_fmt_name(c.format) << (c.ownSize ? " at its own size" : " scaled"));
        // Pictures of each width are the first columns of one picture (its rows stay as long).
        auto widest = gradientPicture(c.format, 1920, kHeight);
        auto large = gradientPicture(c.format, 1280, 2 * kHeight);
        ASSERT_TRUE(widest && large);
        Scaler scaler;
        for (int width : c.widths) {
            AVFrame own = *widest;
            own.width = width;
            Scaler::Size target { width, kHeight };
            std::uint8_t* pixels = fenced.place(Scaler::roomFor(target).bytes);
            ASSERT_TRUE(scaler.draw(c.ownSize ? own : *large, target, pixels)) << width;
            ASSERT_TRUE(fenced.leadIsIntact()) << width;
        }
    }
}

} // namespace

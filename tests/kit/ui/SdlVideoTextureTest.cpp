/*
 * Checks that SdlVideoTexture draws planar YUV pictures with the right colours through SDL's
 * software renderer. QuadrantPlanes builds each picture: it fills I420 or NV12 planes from four
 * known RGB colours with yuvOf, pads every row, and keeps colourAt so a test can ask what any
 * pixel should show. Before each test the fixture makes a 64×64 ARGB surface and a software
 * renderer for it, and frees both afterwards. pixelAt reads one pixel back from that renderer.
 * Each draw case clears to black, draws, then compares pixels around the quadrant splits and one
 * pixel below the picture.
 */
#include "kit/ui/SdlVideoTexture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

using kit::SdlVideoTexture;
using kit::VideoPlanes;

namespace {

struct Rgb {
    int r;
    int g;
    int b;
};

// The samples a decoder gives for a colour, by the colours' matrix and range.
std::array<int, 3> yuvOf(Rgb c, VideoPlanes::Colours colours)
{
    bool bt709 = colours == VideoPlanes::Colours::Bt709;
    bool full = colours == VideoPlanes::Colours::FullRangeBt601;
    // BT.709 takes its own luma weights; both Bt601 and FullRangeBt601 use the BT.601 ones, so
    // full range changes only the scaling below.
    double kr = bt709 ? 0.2126 : 0.299;
    double kb = bt709 ? 0.0722 : 0.114;
    double y = kr * c.r + (1 - kr - kb) * c.g + kb * c.b;
    // U and V are scaled so each spans −127.5 to 127.5 before any offset: for pure blue under
    // BT.601, y = 0.114·255 ≈ 29.07 and u = (255 − 29.07) / 1.772 ≈ 127.5.
    double u = (c.b - y) / (2 * (1 - kb));
    double v = (c.r - y) / (2 * (1 - kr));
    // Rounds to the nearest integer and clamps into a byte, so rounding at the extremes cannot
    // leave 0–255.
    auto sample = [](double value) { return std::clamp(static_cast<int>(std::lround(value)), 0, 255); };
    if (full)
        return { sample(y), sample(128 + u), sample(128 + v) };
    // Limited range squeezes luma into 16–235 and chroma into 16–240: white gives Y = 16 +
    // 255·219/255 = 235 and U = V = 128.
    return { sample(16 + y * 219 / 255), sample(128 + u * 224 / 255), sample(128 + v * 224 / 255) };
}

// Four colours in quadrants split at even luma coordinates, so every chroma sample is one colour.
// Rows are padded past the picture with samples that would show as a stripe if read as pixels.
class QuadrantPlanes : public VideoPlanes {
public:
    static constexpr int kPadding = 15;

    QuadrantPlanes(Format format, Colours colours, int width, int height, std::array<Rgb, 4> quadrants)
        : m_quadrants(quadrants)
    {
        m_format = format;
        m_colours = colours;
        m_width = width;
        m_height = height;
        int chromaWidth = (width + 1) / 2;
        int chromaHeight = (height + 1) / 2;
        // Chroma planes are half the size rounded up, so 33 wide gives 17. NV12 keeps U and V
        // interleaved in plane 1, so that row holds twice as many bytes, and plane 2 is left all
        // zeros.
        m_pitches = { width + kPadding, chromaWidth + kPadding, chromaWidth + kPadding };
        if (format == Format::NV12)
            m_pitches[1] = 2 * chromaWidth + kPadding;
        // Luma starts at 255 everywhere and chroma at 0; the loops below overwrite only the
        // picture area, so the padding keeps those values.
        m_luma.assign(static_cast<std::size_t>(m_pitches[0]) * height, 255);
        m_u.assign(static_cast<std::size_t>(m_pitches[1]) * chromaHeight, 0);
        m_v.assign(static_cast<std::size_t>(m_pitches[2]) * chromaHeight, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                m_luma[y * m_pitches[0] + x] = static_cast<std::uint8_t>(yuvOf(colourAt(x, y), colours)[0]);
        for (int y = 0; y < chromaHeight; ++y) {
            for (int x = 0; x < chromaWidth; ++x) {
                // Chroma sample (x, y) covers luma pixels 2x..2x+1 and 2y..2y+1. With the splits
                // at even coordinates these share a quadrant, so the top-left pixel's colour
                // stands for the whole block.
                auto yuv = yuvOf(colourAt(2 * x, 2 * y), colours);
                if (format == Format::NV12) {
                    m_u[y * m_pitches[1] + 2 * x] = static_cast<std::uint8_t>(yuv[1]);
                    m_u[y * m_pitches[1] + 2 * x + 1] = static_cast<std::uint8_t>(yuv[2]);
                } else {
                    m_u[y * m_pitches[1] + x] = static_cast<std::uint8_t>(yuv[1]);
                    m_v[y * m_pitches[2] + x] = static_cast<std::uint8_t>(yuv[2]);
                }
            }
        }
        // The pointers stay valid because the vectors are not resized after this point.
        m_planes = { m_luma.data(), m_u.data(), m_v.data() };
    }

    Rgb colourAt(int x, int y) const
    {
        // Quadrant index: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, in the order of
        // the array passed in.
        int right = x >= splitX() ? 1 : 0;
        int bottom = y >= splitY() ? 2 : 0;
        return m_quadrants[right + bottom];
    }
    // Half the size rounded down to even: width 33 gives 16, 35 gives 16 and 18 gives 8. A 1×1
    // picture gives 0 both ways, so its one pixel falls in quadrant 3.
    int splitX() const { return (m_width / 2) & ~1; }
    int splitY() const { return (m_height / 2) & ~1; }

    // Offers no converted frame at any size.
    std::shared_ptr<const kit::VideoFrame> converted(int, int) const override { return nullptr; }

private:
    std::array<Rgb, 4> m_quadrants;
    std::vector<std::uint8_t> m_luma;
    std::vector<std::uint8_t> m_u;
    std::vector<std::uint8_t> m_v;
};

// SDL's software renderer drawing into a surface in memory: no display needed.
class SdlVideoTextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        // An ASSERT in SetUp ends the test before its body while TearDown still runs, which is why
        // TearDown checks each pointer.
        ASSERT_TRUE(m_surface);
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        ASSERT_TRUE(m_renderer) << SDL_GetError();
    }
    void TearDown() override
    {
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        if (m_surface)
            SDL_FreeSurface(m_surface);
    }

    Rgb pixelAt(int x, int y)
    {
        SDL_Rect one { x, y, 1, 1 };
        std::uint32_t pixel = 0;
        // Reads in ARGB8888 with a 4-byte pitch for the single pixel, then drops alpha from the
        // top byte and takes R, G and B from bits 16, 8 and 0. This uses EXPECT because ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_EQ(SDL_RenderReadPixels(m_renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0);
        return { static_cast<int>(pixel >> 16 & 0xff), static_cast<int>(pixel >> 8 & 0xff),
            static_cast<int>(pixel & 0xff) };
    }

    SDL_Surface* m_surface { nullptr };
    SDL_Renderer* m_renderer { nullptr };
};

TEST_F(SdlVideoTextureTest, TheSoftwareRendererTakesPlanesOnlyAtTheirOwnSize)
{
    // Named in SDL_RENDER_DRIVER, any renderer takes planes (to compare the two ways): not here.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "", SDL_HINT_OVERRIDE);
    EXPECT_TRUE(SdlVideoTexture::convertsWithoutScaling(m_renderer));
    EXPECT_FALSE(SdlVideoTexture::paysOff(m_renderer)) << "it scales in software, pixel by pixel";
    // Resetting the hint after the checks leaves SDL_RENDER_DRIVER as the environment set it for
    // the tests that follow.
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
}

// Odd sizes (chroma planes of half the size rounded up), rows padded past the picture, both
// formats and every colour matrix: the picture drawn at its own size shows its colours where
// they are, its last row and column included. One texture draws them all in turn, as a carrier
// whose pictures change size.
TEST_F(SdlVideoTextureTest, PlanesOfOddSizesAndPaddedRowsShowTheirColours)
{
    struct Case {
        VideoPlanes::Format format;
        VideoPlanes::Colours colours;
        int width;
        int height;
    };
    const Case cases[] = {
        { VideoPlanes::Format::I420, VideoPlanes::Colours::Bt601, 33, 17 },
        { VideoPlanes::Format::I420, VideoPlanes::Colours::Bt709, 64, 36 },
        { VideoPlanes::Format::NV12, VideoPlanes::Colours::Bt709, 35, 21 },
        { VideoPlanes::Format::NV12, VideoPlanes::Colours::FullRangeBt601, 18, 9 },
        { VideoPlanes::Format::I420, VideoPlanes::Colours::FullRangeBt601, 1, 1 },
    };
    // Top-left, top-right, bottom-left, bottom-right, each clearly apart from the others, so
    // swapped quadrants or swapped U and V would move channels far beyond the tolerance.
    const std::array<Rgb, 4> quadrants { Rgb { 200, 40, 30 }, Rgb { 40, 180, 60 }, Rgb { 30, 60, 200 },
        Rgb { 230, 220, 120 } };
    // Allows for rounding in yuvOf and in the renderer's own YUV-to-RGB conversion.
    constexpr int kTolerance = 6;
    SdlVideoTexture texture;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.format == VideoPlanes::Format::NV12 ? "NV12 " : "I420 ")
                                          << static_cast<int>(c.colours) << " " << c.width << "x" << c.height);
        auto planes = std::make_shared<QuadrantPlanes>(c.format, c.colours, c.width, c.height, quadrants);
        // Clearing to opaque black in each case means any non-zero channel outside the picture was
        // drawn by this case.
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        SDL_Rect picture { 0, 0, c.width, c.height };
        ASSERT_TRUE(texture.draw(m_renderer, planes, picture, picture));
        // The pixels on both sides of each split and at both edges: for 33×17 that is x = 0, 15,
        // 16, 32 and y = 0, 7, 8, 16.
        const int xs[] = { 0, planes->splitX() - 1, planes->splitX(), c.width - 1 };
        const int ys[] = { 0, planes->splitY() - 1, planes->splitY(), c.height - 1 };
        for (int y : ys) {
            for (int x : xs) {
                // A split of 0, as in the 1×1 case, makes the index before it −1, which is
                // skipped.
                if (x < 0 || y < 0)
                    continue;
                Rgb shown = pixelAt(x, y);
                Rgb wanted = planes->colourAt(x, y);
                EXPECT_LE(std::abs(shown.r - wanted.r), kTolerance) << x << "," << y;
                EXPECT_LE(std::abs(shown.g - wanted.g), kTolerance) << x << "," << y;
                EXPECT_LE(std::abs(shown.b - wanted.b), kTolerance) << x << "," << y;
            }
        }
        // The pixel just below the picture's bottom row; min keeps x inside the 64-wide surface
        // for the 64-wide case.
        Rgb outside = pixelAt(std::min(c.width, 63), c.height);
        EXPECT_EQ(outside.r + outside.g + outside.b, 0) << "nothing drawn past the picture";
    }
}

} // namespace

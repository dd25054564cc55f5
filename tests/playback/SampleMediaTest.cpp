// What scripts/make-media makes for the devserver, as a person sees it in the app.

#include "tests/support/SampleMedia.h"
#include "kit/ui/Image.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <set>

namespace {

std::set<std::uint32_t> distinctPixels(const kit::Image& image)
{
    std::set<std::uint32_t> pixels;
    const auto* data = cairo_image_surface_get_data(image.surface());
    const int stride = cairo_image_surface_get_stride(image.surface());
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            pixels.insert(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]);
    return pixels;
}

} // namespace

// Posters, banners, icons and logos carry their names, drawn on their colour: a picture of one
// colour means the text was left out (as when the test for ffmpeg's drawtext filter misfired).
TEST(SampleMedia, EveryPictureShowsItsNameOnItsColour)
{
    const std::filesystem::path folder = NV_PLAYBACK_MEDIA_DIR;
    ASSERT_TRUE(kit::testing::makeSampleMedia(folder));
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "pictures")) {
        // Decoded away from the main thread, as the app decodes pictures.
        auto image = std::async(std::launch::async, [&entry] { return kit::Image::fromFile(entry.path()); }).get();
        ASSERT_FALSE(image.isEmpty()) << entry.path();
        // The colour, white and the edges' shades between them.
        EXPECT_GT(distinctPixels(image).size(), 2u) << entry.path().filename() << " is a bare colour block";
        ++pictures;
    }
    EXPECT_GE(pictures, 27) << "posters, banners, category icons, live categories, channels and the site logo";
}

/*
 * Renders a window holding the search look-alike and inspects its pixels: a green box with rounded
 * corners, a magnifier at its left, and a text field showing the placeholder or a term. A second
 * test shows that a tap on it fires a recogniser added by the page and leaves the field untouched.
 * The helpers pixelAt and inkIn read the rendered cairo surface directly.
 */
#include "src/widgets/KSBsearchBtn.h"

#include "kit/ui/Application.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "tests/support/AppUiTest.h"

#include <cairo.h>
#include <cstdint>
#include <cstring>

using namespace kit;

namespace {

using SearchLookAlikeTest = AppUiTest;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
constexpr Rgb kGreen { 0, 143, 124 };
constexpr Rgb kWhite { 255, 255, 255 };

// The colour under a point of a rendered window (opaque there).
Rgb pixelAt(const Image& image, double x, double y)
{
    // Points are turned into pixels with the image's scale, and the 4-byte pixel is read at row
    // py, column px. In cairo's native-endian ARGB32 word, red, green and blue sit at bits 16, 8
    // and 0, and alpha is ignored. The flush makes pending drawing visible in the raw data.
    cairo_surface_t* surface = image.surface();
    cairo_surface_flush(surface);
    const int px = static_cast<int>(x * image.scale());
    const int py = static_cast<int>(y * image.scale());
    std::uint32_t argb;
    std::memcpy(&argb, cairo_image_surface_get_data(surface) + py * cairo_image_surface_get_stride(surface) + px * 4,
        4);
    return { static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff),
        static_cast<int>(argb & 0xff) };
}

// Pixels of a rectangle of points that are not the box's green: what is drawn on it.
int inkIn(const Image& image, const Rect& rect)
{
    int ink = 0;
    // Stepping by 1/scale points visits each device pixel once, so at scale 2 a 15-point square
    // yields 900 samples.
    const double step = 1 / image.scale();
    for (double y = rect.minY(); y < rect.maxY(); y += step)
        for (double x = rect.minX(); x < rect.maxX(); x += step)
            ink += pixelAt(image, x, y) != kGreen;
    return ink;
}

} // namespace

// What the header shows: a green box with rounded corners, the magnifier at its left, and the
// placeholder "搜索" until the page puts the hot term in its place.
TEST_F(SearchLookAlikeTest, DrawsAGreenRoundedBoxWithTheMagnifierAndThePlaceholderOrTheTerm)
{
    window->setBackgroundColor(Color::whiteColor());
    Application::shared().setStatusBarHidden(true);
    auto search = KSBsearchBtn::make({ 10, 100, 140, 30 });
    window->addSubview(search);
    // The magnifier square is 15 points, starts 7 points in from the box's left edge, and is
    // centred in its 30-point height (115 − 7.5). The field runs from x 37 to 135 at full height.
    const Rect magnifier { 17, 107.5, 15, 15 };
    const Rect field { 37, 100, 98, 30 };

    const Image empty = Renderer::renderWindow(*window);
    EXPECT_EQ(pixelAt(empty, 12, 115), kGreen) << "the strip left of the magnifier";
    EXPECT_EQ(pixelAt(empty, 145, 115), kGreen) << "right of the field";
    // These points sit 0.2 inside the box's corners, where the rounding leaves the white window
    // showing.
    EXPECT_EQ(pixelAt(empty, 10.2, 100.2), kWhite) << "a rounded corner";
    EXPECT_EQ(pixelAt(empty, 149.8, 129.8), kWhite) << "a rounded corner";
    EXPECT_GT(inkIn(empty, magnifier), 10) << "the magnifier is drawn";
    const int placeholderInk = inkIn(empty, field);
    EXPECT_GT(placeholderInk, 10) << "the placeholder shows";

    search->Field()->setText("热门搜索词");
    const Image withTerm = Renderer::renderWindow(*window);
    EXPECT_GT(inkIn(withTerm, field), placeholderInk) << "the term, longer than the placeholder, in its place";
    // The magnifier's ink count does not change, so setting the text affects only the field.
    EXPECT_EQ(inkIn(withTerm, magnifier), inkIn(empty, magnifier));
}

TEST_F(SearchLookAlikeTest, ATapAnywhereReachesThePagesRecogniserAndEditsNothing)
{
    auto search = KSBsearchBtn::make({ 10, 0, 140, 30 });
    window->addSubview(search);
    int opened = 0;
    auto recogniser = TapGestureRecognizer::make();
    recogniser->onAction = [&](GestureRecognizer&) { ++opened; };
    search->addGestureRecognizer(recogniser);
    search->Field()->setText("热门");

    // x 80 lies inside the field. Advancing half a second lets the recogniser finish before the
    // checks.
    tap({ 80, 15 });
    loop().advance(0.5);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(search->Field()->isFirstResponder());
    EXPECT_EQ(search->Field()->text(), "热门");
}

#include "kit/ui/Painter.h"

#include <gtest/gtest.h>

using namespace kit;

TEST(ImageFilterTest, TheFilterFollowsTheScale)
{
    using Filter = Painter::ImageFilter;
    const struct {
        double scaleX, scaleY;
        bool onWholePixels;
        Filter expected;
    } cases[] = {
        { 1, 1, true, Filter::Nearest },         // a poster decoded at its view's pixel size
        { 1, 1, false, Filter::Bilinear },       // between pixels: blended, not jumping a pixel
        { 1 + 1e-12, 1, true, Filter::Nearest }, // only rounding apart
        { 1.0013, 1, true, Filter::Bilinear },   // 300 pixels stretched to 300.4
        { 2, 2, true, Filter::Bilinear },        // a scale-1 picture on a scale-2 screen
        { 0.65, 0.65, false, Filter::Bilinear }, // 300 × 420 into a 196-pixel tile
        { 0.5, 0.5, true, Filter::Bilinear }, { 0.49, 0.8, false, Filter::Good }, // squeezed hard along one side
        { 0.2, 0.2, true, Filter::Good },                                         // a large picture as a thumbnail
    };
    for (const auto& c : cases)
        EXPECT_EQ(Painter::imageFilter(c.scaleX, c.scaleY, c.onWholePixels), c.expected)
            << c.scaleX << " × " << c.scaleY << (c.onWholePixels ? " on whole pixels" : "");
}

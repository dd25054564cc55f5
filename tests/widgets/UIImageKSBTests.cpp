/*
 * Checks that imageWithColor yields an image of the given point size at scale 1, with every pixel
 * set to the colour at full alpha.
 */
#include "src/widgets/UIImageKSB.h"

#include <cairo.h>
#include <gtest/gtest.h>

TEST(SolidImage, IsFilledWithTheColourAtScaleOne)
{
    auto image = UIImageKSB::imageWithColor(kit::Color::rgb(0, 161, 141), { 3, 2 });
    EXPECT_EQ(image.size(), (kit::Size { 3, 2 }));
    EXPECT_EQ(image.scale(), 1);
    ASSERT_EQ(image.pixelWidth(), 3);
    ASSERT_EQ(image.pixelHeight(), 2);
    cairo_surface_flush(image.surface());
    auto* data = cairo_image_surface_get_data(image.surface());
    int stride = cairo_image_surface_get_stride(image.surface());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x], 0xFF00A18Du) << x << "," << y;
}

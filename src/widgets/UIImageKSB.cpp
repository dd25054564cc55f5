/*
 * Makes a solid-colour image by passing colour and size to kit::Image::solidColor.
 */
#include "src/widgets/UIImageKSB.h"

namespace UIImageKSB {

kit::Image imageWithColor(const kit::Color& color, kit::Size size)
{
    return kit::Image::solidColor(color, size);
}

} // namespace UIImageKSB

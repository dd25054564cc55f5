#pragma once

#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"

// Images the app makes itself.
namespace UIImageKSB {

// A new image of `size` points at scale 1, filled with `color` (the bar backgrounds of the shell).
kit::Image imageWithColor(const kit::Color& color, kit::Size size);

} // namespace UIImageKSB

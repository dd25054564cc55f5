#pragma once

#include "kit/ui/Color.h"

// The gallery's palette: the colours its pages share, so the three pages look of one piece.
namespace GalleryColors {

// Headers, highlights and buttons.
inline kit::Color accent()
{
    return kit::Color::rgb(0, 161, 141);
}
// Behind the lists and forms.
inline kit::Color pageGrey()
{
    return kit::Color::rgb(238, 238, 238);
}

} // namespace GalleryColors

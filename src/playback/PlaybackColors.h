#pragma once

#include "kit/ui/Color.h"
#include "src/widgets/ShellColors.h"

#include <vector>

// The fixed colours of the play page's own views; the shared ones are in ShellColors.
namespace PlaybackColors {

inline kit::Color borderGrey()
{
    return kit::Color::rgb(209, 209, 209);
}
inline kit::Color lightBorderGrey()
{
    return kit::Color::rgb(179, 179, 179);
}

// The colour list of the page's switches: the buttons' and the chosen one's.
inline std::vector<kit::Color> switchColors()
{
    return { ShellColors::pageBackground(), ShellColors::pageBackground(), ShellColors::accent(),
        ShellColors::accent() };
}

} // namespace PlaybackColors

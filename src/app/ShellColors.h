#pragma once

#include "kit/ui/Color.h"

// The shell's fixed colours.
namespace ShellColors {

// The navigation bar, the selected tab title, the disclaimer's title and line.
inline kit::Color accent() { return kit::Color::rgb(0, 161, 141); }
// The tab bar's background.
inline kit::Color tabBar() { return kit::Color::rgb(50, 49, 55); }
// Lines between the disclaimer's buttons.
inline kit::Color separator() { return kit::Color::rgb(238, 238, 238); }

} // namespace ShellColors

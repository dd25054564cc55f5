#pragma once

#include "kit/ui/Color.h"

// The app's palette: every colour that plays one role on several pages. It lives with the shared widgets
// so that every page folder may include it.
namespace ShellColors {

// The theme colour: the navigation bar, selected titles and tabs, highlights, progress and dividers.
inline kit::Color accent() { return kit::Color::rgb(0, 161, 141); }
// The light grey behind the pages' lists and collections.
inline kit::Color pageBackground() { return kit::Color::rgb(238, 238, 238); }
// The tab bar's background.
inline kit::Color tabBar() { return kit::Color::rgb(50, 49, 55); }
// Lines between the disclaimer's buttons.
inline kit::Color separator() { return kit::Color::rgb(238, 238, 238); }

} // namespace ShellColors

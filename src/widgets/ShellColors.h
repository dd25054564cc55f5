#pragma once

#include "kit/ui/Color.h"

// The app's palette: every colour that plays one role on several pages. It lives with the shared widgets
// so that every page folder may include it.
namespace ShellColors {

// The theme colour: the navigation bar, selected titles and tabs, highlights, progress and dividers.
inline kit::Color accent()
{
    return kit::Color::rgb(0, 161, 141);
}
// The light grey behind the pages' lists and collections.
inline kit::Color pageBackground()
{
    return kit::Color::rgb(238, 238, 238);
}
// The tab bar's background.
inline kit::Color tabBar()
{
    return kit::Color::rgb(50, 49, 55);
}
// Lines between the disclaimer's buttons.
inline kit::Color separator()
{
    return kit::Color::rgb(238, 238, 238);
}
// The search boxes: the tab pages' search button and the search page's field.
inline kit::Color searchBox()
{
    return kit::Color::rgb(0, 143, 124);
}
// The quiet grey texts of the offline pages and their rows: counts, sizes, the disk and the empty list.
inline kit::Color offlineText()
{
    return kit::Color::rgb(144, 144, 144);
}
// The grey texts of the system messages: a message's content and time, the empty list's text.
inline kit::Color messageText()
{
    return kit::Color::rgb(138, 138, 138);
}

} // namespace ShellColors

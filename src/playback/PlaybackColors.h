#pragma once

#include "kit/ui/Color.h"

#include <vector>

// The fixed colours of the play page's views.
namespace PlaybackColors {

// The accent: the playing episode's highlight, the slider's played track.
inline kit::Color teal() { return kit::Color::rgb(0, 161, 141); }
inline kit::Color pageGrey() { return kit::Color::rgb(238, 238, 238); }
inline kit::Color borderGrey() { return kit::Color::rgb(209, 209, 209); }
inline kit::Color lightBorderGrey() { return kit::Color::rgb(179, 179, 179); }

// The colour list of the page's switches: the buttons' and the chosen one's.
inline std::vector<kit::Color> switchColors() { return { pageGrey(), pageGrey(), teal(), teal() }; }

} // namespace PlaybackColors

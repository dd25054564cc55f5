#pragma once

#include "kit/media/VideoSurface.h"

#include <memory>
#include <vector>

namespace kit {

// Decoded audio, ready for the output: interleaved 32-bit float samples at the output's rate and
// channel count. `pts` is the time of the first sample, in seconds from the start of the media.
struct AudioChunk {
    std::vector<float> samples;
    double pts { 0 };
    int serial { 0 };
};

// A decoded picture, already scaled for the surface (no picture when there is no surface).
struct VideoPicture {
    std::shared_ptr<const VideoFrame> frame;
    double pts { 0 };
    double duration { 0 };
    int serial { 0 };
};

} // namespace kit

#pragma once

#include <string>

namespace kit {

// What a playing session reports, from its own threads.
struct PlaybackEvent {
    enum class Kind { Prepared, Error, Complete, BufferingStart, BufferingUpdate, BufferingEnd };
    Kind kind { Kind::Prepared };
    // Prepared: seconds, 0 for live or unknown.
    double duration { 0 };
    // Prepared: the picture's size in pixels as it is shown, after the stream's rotation (0 × 0
    // without video).
    int videoWidth { 0 };
    int videoHeight { 0 };
    // Buffering: progress towards the buffer size, 0 to 100.
    int percent { 0 };
    // Error: what failed, without the source's address.
    std::string message;
};

} // namespace kit

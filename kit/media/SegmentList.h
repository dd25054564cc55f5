#pragma once

#include "kit/media/FFmpeg.h"
#include "kit/media/MediaSource.h"

#include <optional>
#include <string>

namespace kit {

// Turns a segment list into an ffconcat script for FFmpeg's concat demuxer: each file is probed
// first (it must be a plain media file, not a playlist) and its duration written down, so the
// whole list has one duration and can be sought.
class SegmentList {
public:
    static std::optional<std::string> concatScript(const MediaSource& source, const AVIOInterruptCB& interrupt);

private:
    // Seconds; 0 when the file has no known duration. Nothing when it is not a media file.
    static std::optional<double> probeDuration(const MediaSource& source, const std::string& url,
        const AVIOInterruptCB& interrupt);
    static std::string quoted(const std::string& text);
};

} // namespace kit

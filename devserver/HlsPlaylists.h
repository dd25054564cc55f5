#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace devserver {

// HLS playlist texts: the sliding live window, and a stored playlist with its segment names made
// absolute (so that it still works when fetched through the download proxy, whose path says
// nothing of where the segments are).
class HlsPlaylists {
public:
    static constexpr double SegmentSeconds = 2.0;
    static constexpr int WindowSize = 3;

    // The sequence number of the segment being "broadcast" at `now`: one every SegmentSeconds.
    static std::int64_t liveSequence(double now);
    // The live playlist at `now`: the last WindowSize segments, named "<uriPrefix><sequence>.ts".
    // The loop of `loopLength` segment files restarts with a discontinuity.
    static std::string live(double now, int loopLength, std::string_view uriPrefix);
    // Every URI line that is not already absolute gets `uriPrefix` in front.
    static std::string withAbsoluteUris(std::string_view playlist, std::string_view uriPrefix);
};

} // namespace devserver

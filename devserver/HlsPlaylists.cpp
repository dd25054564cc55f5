/*
 * Builds HLS playlist text: a live window computed only from the time, and a rewrite that puts a
 * prefix in front of relative segment lines.
 */
#include "devserver/HlsPlaylists.h"

#include "kit/base/Text.h"

#include <cmath>

namespace devserver {

std::int64_t HlsPlaylists::liveSequence(double now)
{
    // At now = 7 seconds this is floor(7 / 2) = 3.
    return static_cast<std::int64_t>(std::floor(now / SegmentSeconds));
}

std::string HlsPlaylists::live(double now, int loopLength, std::string_view uriPrefix)
{
    auto last = liveSequence(now);
    auto first = std::max<std::int64_t>(0, last - WindowSize + 1);
    // Every wrap of the loop before the window's first segment counts one discontinuity.
    auto discontinuities = loopLength > 0 && first > 0 ? (first - 1) / loopLength : 0;
    std::string text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:"
        + std::to_string(static_cast<int>(SegmentSeconds)) + "\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(first)
        + "\n#EXT-X-DISCONTINUITY-SEQUENCE:" + std::to_string(discontinuities) + "\n";
    // With now = 7 and loopLength 2 the window holds sequences 1 to 3, and sequence 2 gets a
    // discontinuity tag because the loop restarts there.
    for (auto sequence = first; sequence <= last; ++sequence) {
        if (loopLength > 0 && sequence > 0 && sequence % loopLength == 0)
            text += "#EXT-X-DISCONTINUITY\n";
        text += kit::Text::format("#EXTINF:%.3f,\n", SegmentSeconds) + std::string(uriPrefix) + std::to_string(sequence)
            + ".ts\n";
    }
    return text;
}

std::string HlsPlaylists::withAbsoluteUris(std::string_view playlist, std::string_view uriPrefix)
{
    std::string result;
    std::size_t from = 0;
    while (from < playlist.size()) {
        auto end = playlist.find('\n', from);
        auto line = playlist.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        // Tag lines and lines already holding "://" pass unchanged. Every line ends with "\n", so
        // a last line without one gains it.
        if (!line.empty() && line.front() != '#' && line.find("://") == std::string_view::npos)
            result += uriPrefix;
        result += line;
        result += '\n';
        from = end == std::string_view::npos ? playlist.size() : end + 1;
    }
    return result;
}

} // namespace devserver

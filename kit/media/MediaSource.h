#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// What the player may open, checked before anything is read. Network sources speak only the
// streaming protocols; local files (a file URL, or a segment list of downloaded files) must lie
// inside the local root (the app's caches folder), and they may not reach the network.
class MediaSource {
public:
    enum class Kind { Network, LocalFile, SegmentList };

    // http(s), HLS, RTMP and its encrypted and tunnelled forms, RTSP, MMS (over HTTP or TCP); a file
    // URL or an absolute path inside `localRoot`. Nothing for anything else.
    static std::optional<MediaSource> fromUrl(std::string_view url, const std::filesystem::path& localRoot);
    // Plain file names inside `folder`, played in order as one timeline.
    static std::optional<MediaSource> fromSegments(const std::filesystem::path& folder,
        const std::vector<std::string>& fileNames, const std::filesystem::path& localRoot);
    // True when `url` names a network stream: what an address from a server may name, never a
    // file of this device.
    static bool isNetworkStream(std::string_view url);

    Kind kind() const { return m_kind; }
    // What FFmpeg opens (network and file sources).
    const std::string& url() const { return m_url; }
    // The files of a segment list, absolute.
    const std::vector<std::filesystem::path>& segments() const { return m_segments; }
    const char* protocolWhitelist() const;
    // Container formats a local file may have; empty for network sources.
    const char* formatWhitelist() const;

    static bool isInside(const std::filesystem::path& path, const std::filesystem::path& root);

private:
    Kind m_kind { Kind::Network };
    std::string m_url;
    std::vector<std::filesystem::path> m_segments;
};

} // namespace kit

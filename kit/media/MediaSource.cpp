/*
 * Checks a URL or a list of file names before anything is opened, and returns a MediaSource or
 * nothing. Local paths, whether bare or from a file URL, and segment files pass only when isInside
 * finds their canonical path under the local root. Anything else with a scheme must be one of the
 * listed streaming schemes. The whitelists then limit the protocols and formats each kind may use.
 */
#include "kit/media/MediaSource.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kit {

namespace {

std::string lowercase(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result;
}

std::optional<std::string> schemeOf(std::string_view url)
{
    auto colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    return lowercase(url.substr(0, colon));
}

bool hasControlCharacters(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// "file:///a%20b" → "/a b"; nothing for a host other than the local one or a bad escape.
std::optional<std::string> pathOfFileUrl(std::string_view url)
{
    std::string_view rest = url.substr(std::string_view("file://").size());
    if (rest.starts_with("localhost/"))
        rest.remove_prefix(std::string_view("localhost").size());
    if (!rest.starts_with('/'))
        return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // A "%" needs two hex digits after it, so "%4" at the end or "%zz" refuses the whole URL.
        if (i + 2 >= rest.size() || !std::isxdigit(static_cast<unsigned char>(rest[i + 1]))
            || !std::isxdigit(static_cast<unsigned char>(rest[i + 2])))
            return std::nullopt;
        path += static_cast<char>(std::stoi(std::string(rest.substr(i + 1, 2)), nullptr, 16));
        i += 2;
    }
    return path;
}

bool isPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && !hasControlCharacters(name);
}

} // namespace

// Root "/c" and path "/c/a.mp4" give components "/", "c" and "/", "c", "a.mp4": the root runs out
// with "a.mp4" left, so true. "/c" itself leaves nothing, and "/cx/a" differs at "cx"; both are
// false. A canonicalizing error also refuses.
bool MediaSource::isInside(const std::filesystem::path& path, const std::filesystem::path& root)
{
    std::error_code error;
    auto canonicalPath = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    auto canonicalRoot = std::filesystem::weakly_canonical(root, error);
    if (error || canonicalRoot.empty())
        return false;
    auto [rootEnd, pathEnd] = std::mismatch(canonicalRoot.begin(), canonicalRoot.end(), canonicalPath.begin(),
        canonicalPath.end());
    // A trailing separator of the root shows up as one empty last component.
    bool rootConsumed = rootEnd == canonicalRoot.end()
        || (std::next(rootEnd) == canonicalRoot.end() && rootEnd->empty());
    return rootConsumed && pathEnd != canonicalPath.end();
}

bool MediaSource::isNetworkStream(std::string_view url)
{
    // With no local root no file is accepted, so only network sources pass.
    auto source = fromUrl(url, {});
    return source && source->kind() == Kind::Network;
}

std::optional<MediaSource> MediaSource::fromUrl(std::string_view url, const std::filesystem::path& localRoot)
{
    if (url.empty() || hasControlCharacters(url))
        return std::nullopt;
    auto scheme = schemeOf(url);
    std::optional<std::string> localPath;
    // Only a path with no "://" anywhere counts as local; an absolute path containing "://" gets a
    // scheme and is refused as an unknown one.
    if (!scheme && url.starts_with('/'))
        localPath = std::string(url);
    else if (scheme == "file")
        localPath = pathOfFileUrl(url);

    MediaSource source;
    if (localPath) {
        if (!isInside(*localPath, localRoot))
            return std::nullopt;
        source.m_kind = Kind::LocalFile;
        // The stored URL uses the canonical path, so "/c/./a.mp4" becomes "file:/c/a.mp4".
        source.m_url = "file:" + std::filesystem::weakly_canonical(*localPath).string();
        return source;
    }
    static constexpr std::array kStreamingSchemes { "http", "https", "rtmp", "rtmps", "rtmpe", "rtmpt", "rtmpte",
        "rtmpts", "rtsp", "mmsh", "mmst" };
    if (!scheme)
        return std::nullopt;
    source.m_url = std::string(url);
    // Plain "mms" names the protocol family; its HTTP transport is the one servers still offer.
    if (*scheme == "mms")
        source.m_url = "mmsh" + source.m_url.substr(3);
    else if (std::find(kStreamingSchemes.begin(), kStreamingSchemes.end(), *scheme) == kStreamingSchemes.end())
        return std::nullopt;
    source.m_kind = Kind::Network;
    return source;
}

std::optional<MediaSource> MediaSource::fromSegments(const std::filesystem::path& folder,
    const std::vector<std::string>& fileNames, const std::filesystem::path& localRoot)
{
    if (fileNames.empty())
        return std::nullopt;
    MediaSource source;
    source.m_kind = Kind::SegmentList;
    // The first bad name refuses the whole list; accepted segments keep the given order.
    for (const auto& name : fileNames) {
        auto path = folder / name;
        if (!isPlainFileName(name) || !isInside(path, localRoot))
            return std::nullopt;
        source.m_segments.push_back(std::filesystem::weakly_canonical(path));
    }
    return source;
}

const char* MediaSource::protocolWhitelist() const
{
    // Every local kind, segment lists included, gets only file and crypto.
    if (m_kind == Kind::Network)
        return "http,https,tls,tcp,udp,crypto,hls,httpproxy,rtmp,rtmps,rtmpe,rtmpt,rtmpte,rtmpts,ffrtmpcrypt,"
               "ffrtmphttp,rtsp,rtp,srtp,mmsh,mmst";
    return "file,crypto";
}

const char* MediaSource::formatWhitelist() const
{
    // No playlist or concat formats: a local file must not lead to other files.
    if (m_kind == Kind::Network)
        return "";
    return "mov,mp4,matroska,webm,flv,mpegts,avi,mp3,aac,wav,ogg";
}

} // namespace kit

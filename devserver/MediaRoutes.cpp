/*
 * Serves media from a folder under both media paths. A few names give fixed answers, and live
 * names come from the HLS window and a loop of segment files. The "throttled/" and "cut/N/"
 * prefixes change how a real file is delivered, and stored playlists get absolute segment URIs.
 * Files are streamed through a content provider once the byte ranges are settled against the real
 * size. The shared hang gate lets waits and throttled transfers end early.
 */
#include "devserver/MediaRoutes.h"

#include "devserver/HlsPlaylists.h"
#include "kit/base/Files.h"
#include "kit/base/Text.h"

#include <httplib.h>

#include <fstream>
#include <regex>
#include <vector>

namespace devserver {

namespace {

std::string contentTypeOf(const std::filesystem::path& path)
{
    auto extension = path.extension().string();
    if (extension == ".mp4")
        return "video/mp4";
    if (extension == ".ts")
        return "video/mp2t";
    if (extension == ".m3u8")
        return "application/vnd.apple.mpegurl";
    if (extension == ".png")
        return "image/png";
    return "application/octet-stream";
}

// The same 32 KB of noise every time, so that a broken file is broken the same way in every run.
const std::string& noise()
{
    static const std::string bytes = [] {
        std::string text(32 * 1024, '\0');
        std::uint32_t state = 12345;
        for (auto& byte : text) {
            state = state * 1103515245u + 12345u;
            byte = static_cast<char>(state >> 24);
        }
        return text;
    }();
    return bytes;
}

// httplib answers a range that runs past the end with a wrong length and then drops the
// connection, and one that starts past the end with garbage; so ranges are settled here against
// the real size: clipped to the end, or 416 when none can be met. The request object is httplib's
// own, not const, so settling its ranges in place is sound.
bool settleRanges(const httplib::Request& request, httplib::Response& response, std::size_t size)
{
    if (request.ranges.empty())
        return true;
    httplib::Ranges settled;
    auto total = static_cast<ssize_t>(size);
    // httplib gives "bytes=-100" with first -1. For size 1000 that becomes 900 to 999,
    // "bytes=500-" becomes 500 to 999, and "bytes=900-2000" is clipped to 900 to 999.
    for (auto [first, last] : request.ranges) {
        if (first < 0) { // the last `last` bytes
            first = std::max<ssize_t>(0, total - last);
            last = last > 0 ? total - 1 : -1;
        } else if (last < 0 || last >= total) {
            last = total - 1;
        }
        // A range starting at or past the end is dropped, so "bytes=1000-" on 1000 bytes leaves
        // none and gets 416.
        if (first < total && first <= last)
            settled.emplace_back(first, last);
    }
    const_cast<httplib::Request&>(request).ranges = settled;
    if (!settled.empty())
        return true;
    response.status = 416;
    response.set_header("Content-Range", "bytes */" + std::to_string(size));
    return false;
}

bool isSafeName(const std::string& name)
{
    // A name with ".." anywhere or a leading "/" would reach outside the folder, so it is treated
    // as missing.
    return !name.empty() && name.find("..") == std::string::npos && name.front() != '/';
}

} // namespace

std::shared_ptr<MediaRoutes> MediaRoutes::create(Options options)
{
    return std::shared_ptr<MediaRoutes>(new MediaRoutes(std::move(options)));
}

void MediaRoutes::install(httplib::Server& server)
{
    auto self = shared_from_this();
    auto handler = [self](const httplib::Request& request, httplib::Response& response) {
        self->serve(request.matches[1], request, response);
    };
    server.Get(R"(/media/(.+))", handler);
    server.Get(R"(/NurriVideo/media/(.+))", handler);
}

void MediaRoutes::serve(const std::string& name, const httplib::Request& request, httplib::Response& response) const
{
    if (!isSafeName(name)) {
        response.status = 404;
        return;
    }
    // The special names are checked before any folder lookup, so files with these names in the
    // folder are never served.
    if (name == "never.mp4") {
        m_options.gate->wait();
        response.status = 503;
        return;
    }
    if (name == "page.html.mp4") {
        response.set_content("<html><body><h1>这是一个网页，不是视频</h1></body></html>", "text/html; charset=utf-8");
        return;
    }
    if (name == "broken.mp4") {
        if (settleRanges(request, response, noise().size()))
            response.set_content(noise(), "video/mp4");
        return;
    }
    if (serveLive(name, request, response))
        return;
    if (name.starts_with("throttled/")) {
        // "throttled/" is ten characters long, so "throttled/a.mp4" serves folder/a.mp4 at the
        // configured rate.
        serveFile(m_options.folder / name.substr(10), request, response, { m_options.throttleBytesPerSecond });
        return;
    }
    // "cut/5000/a.mp4" serves a.mp4 but stops the transfer at byte 5000. The limit of 12 digits
    // keeps stoull in range.
    static const std::regex cut(R"(cut/(\d{1,12})/(.+))");
    if (std::smatch match; std::regex_match(name, match, cut)) {
        serveFile(m_options.folder / match[2].str(), request, response, { 0, std::stoull(match[1].str()) });
        return;
    }
    auto path = m_options.folder / name;
    // A stored playlist is read whole and rewritten. For "shows/a/index.m3u8" its relative lines
    // get the prefix "<listener base>/media/shows/a/".
    if (path.extension() == ".m3u8") {
        auto file = kit::FileStore::read(path);
        if (file.status != kit::FileStore::Status::Ok) {
            response.status = 404;
            return;
        }
        auto folder = std::filesystem::path(name).parent_path().string();
        auto prefix = m_options.listenerBase + "/media/" + (folder.empty() ? "" : folder + "/");
        response.set_content(HlsPlaylists::withAbsoluteUris(file.bytes, prefix), contentTypeOf(path));
        return;
    }
    serveFile(path, request, response, {});
}

bool MediaRoutes::serveLive(const std::string& name, const httplib::Request& request, httplib::Response& response) const
{
    // The channel number goes only into the URI prefix; all channels share the same segment files
    // under "live".
    static const std::regex playlist(R"(live/(\d+)/index\.m3u8)");
    static const std::regex segment(R"(live/\d+/(\d+)\.ts)");
    std::smatch match;
    if (std::regex_match(name, match, playlist)) {
        auto prefix = m_options.listenerBase + "/media/live/" + match[1].str() + "/";
        response.set_content(HlsPlaylists::live(m_options.clock->now(), liveLoopLength(), prefix), contentTypeOf(name));
        return true;
    }
    if (std::regex_match(name, match, segment)) {
        auto loop = liveLoopLength();
        // At most 15 digits are read, so stoll stays in range. Sequence 7 with a loop of 3 files
        // serves seg-001.ts.
        auto sequence = std::stoll(match[1].str().substr(0, 15));
        if (loop == 0) {
            response.status = 404;
            return true;
        }
        serveFile(m_options.folder / "live" / kit::Text::format("seg-%03lld.ts", sequence % loop), request, response,
            {});
        return true;
    }
    return false;
}

int MediaRoutes::liveLoopLength() const
{
    int count = 0;
    // Counts seg-000.ts, seg-001.ts and so on up to the first missing number, at most 1000. It
    // runs on every call, so added files count at once.
    while (count < 1000 && std::filesystem::exists(m_options.folder / "live" / kit::Text::format("seg-%03d.ts", count)))
        ++count;
    return count;
}

void MediaRoutes::serveFile(const std::filesystem::path& path, const httplib::Request& request,
    httplib::Response& response, Delivery delivery) const
{
    auto size = kit::FileStore::fileSize(path);
    if (!size || !std::filesystem::is_regular_file(path)) {
        response.status = 404;
        return;
    }
    if (!settleRanges(request, response, static_cast<std::size_t>(*size)))
        return;
    // A cut request whose range begins at or past the cut point gets 503 before any body is sent.
    if (!request.ranges.empty() && static_cast<std::size_t>(request.ranges.front().first) >= delivery.failsAt) {
        response.status = 503;
        return;
    }
    auto gate = m_options.gate;
    // httplib cuts the requested range out of what the provider writes and answers 206 for it.
    response.set_content_provider(static_cast<std::size_t>(*size), contentTypeOf(path),
        [path, gate, delivery](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            if (offset >= delivery.failsAt)
                return false;
            std::ifstream file(path, std::ios::binary);
            file.seekg(static_cast<std::streamoff>(offset));
            const std::size_t bytesPerSecond = delivery.bytesPerSecond;
            // A throttled delivery writes about a tenth of its rate at a time and then waits. At
            // 100,000 bytes per second that is 10,000 bytes, then 0.1 seconds.
            std::size_t chunk = bytesPerSecond ? std::max<std::size_t>(1024, bytesPerSecond / 10) : 64 * 1024;
            // Clipping to failsAt - offset makes a cut delivery stop exactly at the cut byte; the
            // next call then fails the check above.
            std::vector<char> buffer(std::min({ chunk, length, delivery.failsAt - offset }));
            file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            auto got = static_cast<std::size_t>(std::max<std::streamsize>(0, file.gcount()));
            if (got == 0 || gate->isClosed() || !sink.write(buffer.data(), got))
                return false;
            // Waiting on the gate instead of sleeping lets a release or close cut the pause short,
            // and a closed gate ends the transfer.
            if (bytesPerSecond)
                gate->waitFor(static_cast<double>(got) / static_cast<double>(bytesPerSecond));
            return !gate->isClosed();
        });
}

} // namespace devserver

#pragma once

#include "devserver/Clock.h"
#include "devserver/HangGate.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace devserver {

// Media from the folder scripts/make-media fills, under "/media/" and, for play-URLs given as
// server paths, "/NurriVideo/media/". Files honour Range requests. Besides the files:
//   throttled/NAME          the file, trickled out (for buffering)
//   cut/N/NAME              the file as from a server that fails at byte N: every answer drops
//                           there, and a request from byte N on is refused (503)
//   hls/index.m3u8          the stored VOD playlist, with absolute segment URIs
//   live/ID/index.m3u8      a live window that slides with the server clock, over the loop of
//   live/ID/SEQUENCE.ts     live/seg-NNN.ts files (any numeric channel ID)
//   missing.mp4             404 (as is anything not there)
//   page.html.mp4           an HTML page with status 200
//   broken.mp4              bytes that are no video, as "video/mp4"
//   never.mp4               no answer until the server stops or is told to let go
class MediaRoutes : public std::enable_shared_from_this<MediaRoutes> {
public:
    struct Options {
        std::filesystem::path folder;
        std::string listenerBase; // "http://127.0.0.1:PORT" of the listener these routes answer on
        std::shared_ptr<const Clock> clock;
        std::shared_ptr<HangGate> gate;
        std::size_t throttleBytesPerSecond { 64 * 1024 };
    };

    static std::shared_ptr<MediaRoutes> create(Options options);

    void install(httplib::Server& server);
    // Answers one media name ("clip-a.mp4", "live/101/index.m3u8", ...). The download proxy
    // hands its targets here too.
    void serve(const std::string& name, const httplib::Request& request, httplib::Response& response) const;

private:
    explicit MediaRoutes(Options options)
        : m_options(std::move(options))
    {
    }

    // How a file goes out: trickled at a rate (0: at once), and dropped at a byte as by a server
    // that fails there.
    struct Delivery {
        std::size_t bytesPerSecond { 0 };
        std::size_t failsAt { SIZE_MAX };
    };
    void serveFile(const std::filesystem::path& path, const httplib::Request& request, httplib::Response& response,
        Delivery delivery) const;
    bool serveLive(const std::string& name, const httplib::Request& request, httplib::Response& response) const;
    int liveLoopLength() const;

    Options m_options;
};

} // namespace devserver

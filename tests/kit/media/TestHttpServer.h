#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// A loopback HTTP server for the player's network tests:
//   /media/NAME            a file of MediaFiles, with byte ranges
//   /throttled/NAME        the same, but after its first quarter it stalls until endStall(), then
//                          trickles in 4 KiB pieces
//   /cut/NAME              the same, but every connection drops halfway through the file
//   /dropped-once/NAME     the first connection drops halfway; later ones are served whole
//   /cut-at/N/resumed/NAME the first connection drops at byte N; later ones are served whole
//   /cut-at/N/gone/NAME    the first connection drops at byte N; later ones are refused (503)
//   /cut-at/N/away/NAME    the same, but only until endStall(); after it they are served whole
//   /cut-at/N/empty/NAME   the first connection drops at byte N; later ones get an empty 200
//   /stalled-at/N/NAME     every connection stalls at byte N until endStall(), then goes on
//   /hang                  accepts the request and never answers
//   /playlist/file.m3u8    an HLS playlist whose one segment is a file:// URL of clip.ts
//   /playlist/http.m3u8    the same playlist with the segment served by /media
//   anything else          404
class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();

    std::string url(std::string_view path) const;
    // Lets /throttled and /stalled-at answers go on past their stall, and /cut-at/N/away serve.
    void endStall();
    // The byte each request for `path` asked to start from, in order.
    std::vector<std::size_t> requestStarts(const std::string& path);

private:
    void addRoutes();
    // Sleeps for up to `seconds`; false when the server is shutting down.
    bool pause(double seconds);
    // Waits until endStall(); false when the server is shutting down.
    bool stall();

    std::unique_ptr<httplib::Server> m_server;
    int m_port { 0 };
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_stopping { false };
    bool m_stallEnded { false };
    std::atomic<int> m_drops { 0 };
    std::map<std::string, std::vector<std::size_t>> m_requestStarts;
    std::thread m_thread;
};

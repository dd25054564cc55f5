#pragma once

#include "tests/support/Awaiting.h"

#include <httplib.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback server of episode files for the download tests. Paths:
//   /episode/N            N bytes of a fixed pattern, byte ranges honoured ("Range: bytes=K-")
//   /plain/N              N bytes, always whole with 200 (a server that ignores ranges)
//   /chunked/N            N bytes without a Content-Length
//   /auto-rate/N?v=TEXT   N bytes with the header "auto_rate: TEXT"
//   /stops-midway/N       the first half, then nothing until the server stops; ranges served whole
//   /declares?length=TEXT "Content-Length: TEXT", then 4096 bytes
//   /missing              404
// Every request's path and Range header are kept.
class EpisodeServer {
public:
    EpisodeServer();
    ~EpisodeServer();

    std::string url(const std::string& path) const;
    // "path Range" of every request so far, in order ("path -" without a range).
    std::vector<std::string> requests() const;

    static std::string bytes(std::size_t size);

private:
    void serveRange(const httplib::Request& request, httplib::Response& response, std::size_t size);
    void log(const httplib::Request& request);

    httplib::Server m_server;
    int m_port { 0 };
    awaiting::StopSignal m_stopping;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

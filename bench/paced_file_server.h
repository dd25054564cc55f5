#pragma once

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

// The loopback server of the download benches: "/small" answers two bytes of text, "/episode" sends
// the file at the pace of a fast network, 256 kB every 5 ms. It serves until it is destroyed.
class PacedFileServer {
public:
    explicit PacedFileServer(const std::string& file)
    {
        m_server.Get("/small",
            [](const httplib::Request&, httplib::Response& response) { response.set_content("ok", "text/plain"); });
        m_server.Get("/episode", [&file](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(file.size(), "video/mp4",
                [&file](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    return sink.write(file.data() + offset, std::min<std::size_t>(256 * 1024, file.size() - offset));
                });
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~PacedFileServer()
    {
        m_server.stop();
        m_thread.join();
    }
    PacedFileServer(const PacedFileServer&) = delete;
    PacedFileServer& operator=(const PacedFileServer&) = delete;

    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    httplib::Server m_server;
    int m_port { 0 };
    std::thread m_thread;
};

/*
 * Runs an httplib server on a loopback port in its own thread. It serves position-based byte
 * patterns under several routes, each acting like a different kind of server for the download
 * tests. A pre-routing hook logs each request's path and Range header under the mutex. The hook
 * also clears the library's parsed ranges, so the handlers answer ranges themselves through
 * serveRange. The constructor returns only once the server is running. The destructor raises the
 * stop signal before stopping the server and joining the thread.
 */
#include "EpisodeServer.h"

#include <optional>

namespace {

// Takes the digits the route's regex captured. std::stoul throws std::out_of_range for a number
// too large for unsigned long.
std::size_t sizeIn(const httplib::Request& request)
{
    return std::stoul(request.matches[1].str());
}

// Accepts only the open-ended form "bytes=K-". Any other form, or a missing header (read as
// empty), gives nullopt, and the body is then served whole. For "bytes=200000-", substr(6, size -
// 7) keeps the digits between "bytes=" and the final "-", giving 200000.
std::optional<std::size_t> rangeStart(const httplib::Request& request)
{
    auto range = request.get_header_value("Range");
    if (!range.starts_with("bytes=") || !range.ends_with("-"))
        return std::nullopt;
    return std::stoul(range.substr(6, range.size() - 7));
}

} // namespace

// Each byte depends only on its position, so a range from K on equals bytes(size).substr(K), and a
// resumed file can be compared byte for byte. For example, i = 1 gives 131, and i = 2 gives 262 &
// 0xFF = 6. The i / 251 term grows by one every 251 bytes.
std::string EpisodeServer::bytes(std::size_t size)
{
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        content[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return content;
}

EpisodeServer::EpisodeServer()
{
    // Each connection carries at most one request.
    m_server.set_keep_alive_max_count(1);
    // Binds a free port on the loopback address; url() builds every address from it.
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        log(request);
        // The handlers answer ranges themselves.
        const_cast<httplib::Request&>(request).ranges.clear();
        // Unhandled lets routing go on to the Get handlers below.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    m_server.Get(R"(/episode/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
        serveRange(request, response, sizeIn(request));
    });
    m_server.Get(R"(/plain/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(bytes(sizeIn(request)), "video/mp4");
    });
    m_server.Get(R"(/chunked/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        // The shared_ptr keeps the content alive for the provider, which runs after the handler
        // returns. For 10000 bytes the pieces are 4096, 4096 and 1808, and done() follows the
        // last.
        auto content = std::make_shared<std::string>(bytes(sizeIn(request)));
        response.set_chunked_content_provider("video/mp4", [content](std::size_t offset, httplib::DataSink& sink) {
            auto piece = std::min<std::size_t>(4096, content->size() - offset);
            sink.write(content->data() + offset, piece);
            if (offset + piece == content->size())
                sink.done();
            return true;
        });
    });
    m_server.Get(R"(/auto-rate/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
        response.set_header("auto_rate", request.get_param_value("v"));
        serveRange(request, response, sizeIn(request));
    });
    // A request with a range start is served like /episode, so a resume succeeds. Otherwise the
    // full size is declared but only half is sent. For 400000 bytes, the call at offset 0 writes
    // 200000 bytes, and the call at 200000 blocks until the stop signal, then returns false.
    m_server.Get(R"(/stops-midway/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
        std::size_t size = sizeIn(request);
        if (rangeStart(request))
            return serveRange(request, response, size);
        auto content = std::make_shared<std::string>(bytes(size));
        response.set_content_provider(size, "video/mp4",
            [this, content](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                std::size_t half = content->size() / 2;
                if (offset < half) {
                    sink.write(content->data() + offset, half - offset);
                    return true;
                }
                // Holding the connection open with no data makes the client see a stalled
                // transfer. The destructor raises this signal before stop(), so the server thread
                // can finish and be joined.
                m_stopping.wait();
                return false;
            });
    });
    // The "length" query text is set as the Content-Length header as given, without checking it.
    // The provider writes one 4096-byte piece and returns false on its next call, which ends the
    // transfer.
    m_server.Get("/declares", [](const httplib::Request& request, httplib::Response& response) {
        response.set_header("Content-Length", request.get_param_value("length"));
        response.set_chunked_content_provider("video/mp4", [](std::size_t offset, httplib::DataSink& sink) {
            if (offset > 0)
                return false;
            auto piece = bytes(4096);
            sink.write(piece.data(), piece.size());
            return true;
        });
    });
    m_server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("no such episode", "text/html");
    });
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // stop() does nothing to a server that is not running yet, so wait until it is.
    awaiting::pollUntil([this] { return m_server.is_running(); });
}

EpisodeServer::~EpisodeServer()
{
    // The signal comes first, so a blocked /stops-midway provider returns before the server is
    // stopped and the thread joined.
    m_stopping.raise();
    m_server.stop();
    m_thread.join();
}

std::string EpisodeServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

// log() runs on server threads, so the list is copied under the same mutex.
std::vector<std::string> EpisodeServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void EpisodeServer::log(const httplib::Request& request)
{
    std::string range = request.get_header_value("Range");
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request.path + " " + (range.empty() ? "-" : range));
}

void EpisodeServer::serveRange(const httplib::Request& request, httplib::Response& response, std::size_t size)
{
    std::string content = bytes(size);
    auto start = rangeStart(request);
    if (!start)
        return response.set_content(content, "video/mp4");
    if (*start >= size) {
        response.status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(size));
        return;
    }
    response.status = 206;
    response.set_header("Content-Range",
        "bytes " + std::to_string(*start) + "-" + std::to_string(size - 1) + "/" + std::to_string(size));
    response.set_content(content.substr(*start), "video/mp4");
}

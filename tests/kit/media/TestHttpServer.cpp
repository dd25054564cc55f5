/*
 * Runs an httplib server on a loopback port, on its own thread, whose routes serve media files
 * whole, cut off, throttled or stalled, so that network readers can be tested against each case.
 * The constructor adds the routes, binds a port, then starts the listening thread. Handlers share
 * m_mutex and m_released: endStall() lets stalled bodies go on, and the destructor sets m_stopping
 * so that every blocked handler returns before the server stops. The /cut-at routes log each
 * request's starting byte in m_requestStarts, which requestStarts() reads.
 */
#include "TestHttpServer.h"

#include "MediaFiles.h"

#include <httplib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// A file that cannot be opened gives an empty string.
std::string contents(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

// Serves `body` whole (with byte ranges) but drops the connection once byte `cut` is reached.
void serveCutAt(httplib::Response& response, std::shared_ptr<std::string> body, std::size_t cut)
{
    // The length announced is the whole body, so the client expects every byte. Returning false at
    // `cut` makes httplib end the connection. Example: with a 1000-byte body and cut 500, a call
    // at offset 400 for 200 bytes writes 100; the next call, at offset 500, ends the connection.
    response.set_content_provider(body->size(), "video/mp4",
        [body, cut](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            if (offset >= cut)
                return false;
            return sink.write(body->data() + offset, std::min(length, cut - offset));
        });
}

std::string playlist(const std::string& segment)
{
    // A single 3-second segment, and ENDLIST marks the playlist as complete.
    return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:3\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:3.0,\n" + segment
        + "\n#EXT-X-ENDLIST\n";
}

} // namespace

TestHttpServer::TestHttpServer()
    : m_server(std::make_unique<httplib::Server>())
{
    addRoutes();
    // Zero or a negative value means binding failed.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("cannot bind a loopback port");
    // listen_after_bind() blocks in this thread until stop().
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

TestHttpServer::~TestHttpServer()
{
    {
        // m_stopping is set under the lock before notifying, so no waiter can miss it. Without
        // this, handlers blocked in stall() or pause() could keep the listening thread running,
        // and join() would wait for them.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_released.notify_all();
    m_server->stop();
    m_thread.join();
}

std::string TestHttpServer::url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

bool TestHttpServer::pause(double seconds)
{
    std::unique_lock lock(m_mutex);
    // wait_for with a predicate returns true only when m_stopping was seen. Negating it gives true
    // once the whole time has passed.
    return !m_released.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_stopping; });
}

void TestHttpServer::endStall()
{
    {
        std::lock_guard lock(m_mutex);
        m_stallEnded = true;
    }
    m_released.notify_all();
}

std::vector<std::size_t> TestHttpServer::requestStarts(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    // operator[] adds an empty entry for a path that was never requested, so such a path gives an
    // empty vector.
    return m_requestStarts[path];
}

bool TestHttpServer::stall()
{
    std::unique_lock lock(m_mutex);
    // m_stallEnded is never reset, so after endStall() every later stall returns at once.
    m_released.wait(lock, [&] { return m_stopping || m_stallEnded; });
    return !m_stopping;
}

void TestHttpServer::addRoutes()
{
    m_server->Get(R"(/media/([\w.]+))", [](const httplib::Request& request, httplib::Response& response) {
        auto path = MediaFiles::path(request.matches[1].str());
        if (!std::filesystem::exists(path)) {
            response.status = 404;
            return;
        }
        // httplib answers byte ranges of a body set whole.
        response.set_content(contents(path), "video/mp4");
    });

    m_server->Get(R"(/throttled/([\w.]+))", [this](const httplib::Request& request, httplib::Response& response) {
        auto body = std::make_shared<std::string>(contents(MediaFiles::path(request.matches[1].str())));
        std::size_t burst = body->size() / 4;
        response.set_content_provider(body->size(), "video/mp4",
            [this, body, burst](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                constexpr std::size_t kPiece = 4096;
                // Only the 4096-byte piece at the quarter mark waits for endStall(). Example: for
                // a 40000-byte body (burst 10000), calls at offsets 10000 through 14095 stall. The
                // next call starts at offset 14096, so only the 0.1 s pause applies from then on.
                if (offset >= burst && offset < burst + kPiece && !stall())
                    return false;
                if (offset >= burst && !pause(0.1))
                    return false;
                // Before the burst point, bytes are sent up to that point. After it, one 4096-byte
                // piece goes out per 0.1 s pause.
                std::size_t count = offset < burst ? std::min(length, burst - offset) : std::min(length, kPiece);
                return sink.write(body->data() + offset, count);
            });
    });

    // A connection that drops halfway through the body: on every request (/cut), or on the first
    // only (/dropped-once), so that a reader that reconnects gets the rest.
    m_server->Get(R"(/(cut|dropped-once)/([\w.]+))",
        [this](const httplib::Request& request, httplib::Response& response) {
            auto body = std::make_shared<std::string>(contents(MediaFiles::path(request.matches[2].str())));
            // For "cut" the || short-circuits, so m_drops counts only /dropped-once requests. It
            // counts across all files, so only the server's first such request drops.
            bool drop = request.matches[1] == "cut" || m_drops++ == 0;
            serveCutAt(response, body, drop ? body->size() / 2 : body->size());
        });

    // The first connection for the path drops at the byte given; the server then serves every
    // later request (from wherever it asks), refuses them all as one that went away, refuses them
    // until endStall() (away for a while), or answers them with an empty 200.
    m_server->Get(R"(/cut-at/(\d+)/(resumed|gone|away|empty)/([\w.]+))",
        [this](const httplib::Request& request, httplib::Response& response) {
            bool first = false;
            bool back = false;
            {
                std::lock_guard lock(m_mutex);
                auto& starts = m_requestStarts[request.path];
                first = starts.empty();
                // A request without a Range header is logged as starting at byte 0.
                starts.push_back(request.ranges.empty() ? 0 : static_cast<std::size_t>(request.ranges[0].first));
                // m_stallEnded is read under the same lock, so this answer matches the state in
                // which the request was logged.
                back = m_stallEnded;
            }
            const auto how = request.matches[2].str();
            if (!first && (how == "gone" || (how == "away" && !back))) {
                response.status = 503;
                return;
            }
            if (!first && how == "empty") {
                response.status = 200;
                response.set_header("Content-Length", "0");
                return;
            }
            auto body = std::make_shared<std::string>(contents(MediaFiles::path(request.matches[3].str())));
            // Only the first connection is cut at the number in the path; later ones are sent
            // whole from the byte they ask for.
            serveCutAt(response, body, first ? std::stoul(request.matches[1].str()) : body->size());
        });

    // Every connection stalls at the byte given until endStall(); after it, all is served.
    m_server->Get(R"(/stalled-at/(\d+)/([\w.]+))",
        [this](const httplib::Request& request, httplib::Response& response) {
            auto body = std::make_shared<std::string>(contents(MediaFiles::path(request.matches[2].str())));
            std::size_t stallAt = std::stoul(request.matches[1].str());
            response.set_content_provider(body->size(), "video/mp4",
                [this, body, stallAt](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    if (offset >= stallAt && !stall())
                        return false;
                    // Once the stall ends, the rest goes out in as large a write as httplib asks
                    // for.
                    std::size_t count = offset < stallAt ? std::min(length, stallAt - offset) : length;
                    return sink.write(body->data() + offset, count);
                });
        });

    m_server->Get("/hang", [this](const httplib::Request&, httplib::Response& response) {
        // pause() returns early only when the server stops, so the 503 is sent only at shutdown.
        pause(3600);
        response.status = 503;
    });

    m_server->Get("/playlist/file.m3u8", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(playlist("file://" + MediaFiles::path("clip.ts").string()),
            "application/vnd.apple.mpegurl");
    });
    m_server->Get("/playlist/http.m3u8", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(playlist(url("/media/clip.ts")), "application/vnd.apple.mpegurl");
    });
}

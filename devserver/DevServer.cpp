#include "devserver/DevServer.h"

#include "devserver/ApiRoutes.h"
#include "devserver/Catalogue.h"
#include "devserver/ClassApi.h"
#include "devserver/ControlRoutes.h"
#include "devserver/DownloadProxy.h"
#include "devserver/LenientServer.h"
#include "devserver/MediaRoutes.h"
#include "devserver/OtherApi.h"
#include "devserver/OutsidePages.h"
#include "devserver/RecommendApi.h"
#include "devserver/RequestLineStream.h"
#include "devserver/Scenario.h"
#include "devserver/UserApi.h"
#include "devserver/WebPages.h"
#include "devserver/ZhiboApi.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace devserver {

namespace {

constexpr const char* Host = "127.0.0.1";
// Hanging and trickling requests each hold a worker, so the pool is generous.
constexpr std::size_t Workers = 48;

bool fail(std::string* error, std::string reason)
{
    if (error)
        *error = std::move(reason);
    return false;
}

std::unique_ptr<httplib::Server> makeServer()
{
    std::unique_ptr<httplib::Server> server = std::make_unique<LenientServer>();
    server->new_task_queue = [] { return new httplib::ThreadPool(Workers); };
    // Idle keep-alive connections hold up stop(); keep them short.
    server->set_keep_alive_timeout(2);
    server->set_write_timeout(10);
    return server;
}

// The cloud host's ports: "http://127.0.0.1:" and 4 or 5 digits make the 21 or 22 characters the
// app's settings take as a cloud prefix.
constexpr int LowestCloudPort = 1000;
constexpr int HighestPort = 65535;

// Whether nothing holds the port on the host now. The socket never listens, so closing it leaves
// nothing behind; it reuses addresses as httplib's do, so it sees the port as they would.
bool isFree(int port)
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0)
        return false;
    const int on = 1;
    ::setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, Host, &address.sin_addr);
    const bool bound = ::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return bound;
}

// A free 4-digit port whose next port is free too, so that the cloud host keeps its place at
// port + 1 with a 21-character prefix; 0 when none was found.
int freePortPair()
{
    std::mt19937 random(std::random_device {}());
    std::uniform_int_distribution<int> ports(2000, 9998);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int port = ports(random);
        if (isFree(port) && isFree(port + 1))
            return port;
    }
    return 0;
}

kit::Value httpLogEntry(const char* listener, const httplib::Request& request, double now)
{
    kit::Value entry;
    entry.set("Kind", "http");
    entry.set("Time", now);
    entry.set("Listener", listener);
    entry.set("HttpMethod", request.method);
    entry.set("Path", request.path);
    auto target = RequestLineStream::rawTarget(request);
    auto question = target.find('?');
    entry.set("Query", question == std::string::npos ? std::string() : target.substr(question + 1));
    kit::Value headers = kit::Dictionary {};
    for (const char* name : { "Range", "Referer", "User-Agent", "Accept" })
        if (request.has_header(name))
            headers.set(name, request.get_header_value(name));
    entry.set("Headers", std::move(headers));
    return entry;
}

} // namespace

std::shared_ptr<DevServer> DevServer::create(ServerOptions options)
{
    return std::shared_ptr<DevServer>(new DevServer(std::move(options)));
}

DevServer::DevServer(ServerOptions options)
    : m_options(std::move(options))
{
}

DevServer::~DevServer()
{
    stop();
}

// The cloud host sits at the main port + 1 whatever the port, so that a relaunch on the same port
// finds its addresses where the last run left them; --cloud-port alone moves it.
bool DevServer::bindPorts(std::string* error)
{
    // A port chosen here may be taken by another program between the look and the bind.
    const bool choosing = m_options.port == 0;
    for (int attempt = 0; attempt < (choosing ? 20 : 1); ++attempt) {
        m_main = makeServer();
        m_cloud = makeServer();
        m_port = choosing ? freePortPair() : m_options.port;
        if (m_port <= 0 || !m_main->bind_to_port(Host, m_port))
            continue;
        m_cloudPort = m_options.cloudPort.value_or(m_port + 1);
        if (m_cloudPort < LowestCloudPort || m_cloudPort > HighestPort)
            return fail(error,
                "the cloud host needs a port of 4 or 5 digits after " + std::to_string(m_port)
                    + ", and there is none (--cloud-port chooses one)");
        if (m_cloud->bind_to_port(Host, m_cloudPort)) {
            m_addresses = Addresses::forPorts(m_port, m_cloudPort);
            return true;
        }
        if (!choosing || m_options.cloudPort)
            return fail(error, "cannot listen on the cloud port " + std::to_string(m_cloudPort));
    }
    return fail(error, "cannot listen on " + std::string(Host) + ":" + std::to_string(m_options.port));
}

bool DevServer::installRoutes(std::string* error)
{
    auto loaded = Catalogue::load(m_options.dataFolder, m_addresses);
    if (!loaded.catalogue)
        return fail(error, loaded.error);
    auto encoder = ReplyEncoder::fromSettings();
    if (!encoder)
        return fail(error, "the reply key and IV in the settings file are not 8 bytes each");

    ApiContext context { loaded.catalogue, m_state, m_clock, std::make_shared<PagedLists>(loaded.catalogue),
        std::make_shared<ResolutionChains>(loaded.catalogue) };
    auto dispatcher = std::make_shared<ApiDispatcher>();
    UserApi::install(*dispatcher, context);
    RecommendApi::install(*dispatcher, context);
    ClassApi::install(*dispatcher, context);
    OtherApi::install(*dispatcher, context);
    ZhiboApi::install(*dispatcher, context);
    ApiRoutes::create({ dispatcher, m_failures, m_log, m_gate, m_clock, *encoder, onCall })->install(*m_main);

    auto media = MediaRoutes::create(
        { m_options.mediaFolder, m_addresses.base, m_clock, m_gate, m_options.throttleBytesPerSecond });
    media->install(*m_main);
    MediaRoutes::create({ m_options.mediaFolder, m_addresses.cloud, m_clock, m_gate, m_options.throttleBytesPerSecond })
        ->install(*m_cloud);
    DownloadProxy::install(*m_main, m_addresses, media);
    OutsidePages::install(*m_main, loaded.catalogue);
    WebPages::install(*m_main, loaded.catalogue, m_options.mediaFolder);
    ControlRoutes::install(*m_main, { m_failures, m_state, m_log, m_gate, m_clock });

    // Everything but the API (which logs its own, with the form) goes into the log as it arrives,
    // so that a request that never gets an answer is seen too.
    // `name = name`: clang 14 (clang-tidy's) cannot capture a structured binding by name.
    for (auto [server, name] : { std::pair { m_main.get(), "main" }, std::pair { m_cloud.get(), "cloud" } }) {
        server->set_pre_routing_handler(
            [log = m_log, clock = m_clock, name = name](const httplib::Request& request, httplib::Response&) {
                if (!request.path.starts_with("/API/") && !request.path.starts_with("/control"))
                    log->add(httpLogEntry(name, request, clock->now()));
                return httplib::Server::HandlerResponse::Unhandled;
            });
    }
    return true;
}

bool DevServer::start(std::string* error)
{
    if (!bindPorts(error) || !installRoutes(error)) {
        m_main.reset();
        m_cloud.reset();
        return false;
    }
    for (const auto& rule : m_options.failures)
        m_failures->add(rule);
    if (m_options.iosDownload)
        m_state->overrideSetting("IOSDownLoad", *m_options.iosDownload);
    if (m_options.clock)
        m_clock->setManual(*m_options.clock);
    if (m_options.scenario && !Scenario::applyFile(*m_options.scenario, { *m_failures, *m_state, *m_clock }, error)) {
        m_main.reset();
        m_cloud.reset();
        return false;
    }
    m_mainThread = std::thread([server = m_main.get()] { server->listen_after_bind(); });
    m_cloudThread = std::thread([server = m_cloud.get()] { server->listen_after_bind(); });
    return true;
}

void DevServer::stop()
{
    m_gate->close();
    for (auto* server : { m_main.get(), m_cloud.get() }) {
        if (!server)
            continue;
        // A listener told to stop before its loop has begun would never see it.
        for (int i = 0; i < 2000 && !server->is_running() && m_mainThread.joinable(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server->stop();
    }
    for (auto* thread : { &m_mainThread, &m_cloudThread })
        if (thread->joinable())
            thread->join();
}

} // namespace devserver

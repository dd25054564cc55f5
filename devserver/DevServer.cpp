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

#include <chrono>
#include <random>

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

// A free 4-digit port, so that "http://127.0.0.1:NNNN" has the cloud prefix's 21 characters.
int bindFourDigitPort(httplib::Server& server)
{
    std::mt19937 random(std::random_device {}());
    std::uniform_int_distribution<int> ports(2000, 9999);
    for (int attempt = 0; attempt < 200; ++attempt) {
        int port = ports(random);
        if (server.bind_to_port(Host, port))
            return port;
    }
    return -1;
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

bool DevServer::bindPorts(std::string* error)
{
    m_main = makeServer();
    m_cloud = makeServer();
    m_port = m_options.port == 0 ? m_main->bind_to_any_port(Host)
                                 : (m_main->bind_to_port(Host, m_options.port) ? m_options.port : -1);
    if (m_port <= 0)
        return fail(error, "cannot listen on " + std::string(Host) + ":" + std::to_string(m_options.port));
    int wanted = m_options.cloudPort.value_or(m_port + 1);
    if (wanted >= 1000 && wanted <= 9999 && m_cloud->bind_to_port(Host, wanted))
        m_cloudPort = wanted;
    else if (m_options.cloudPort)
        return fail(error, "cannot listen on the cloud port " + std::to_string(wanted));
    else
        m_cloudPort = bindFourDigitPort(*m_cloud);
    if (m_cloudPort <= 0)
        return fail(error, "cannot find a free 4-digit port for the cloud host");
    m_addresses = Addresses::forPorts(m_port, m_cloudPort);
    return true;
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

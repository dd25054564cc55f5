#include "TestServer.h"

#include "kit/base/RunLoop.h"

#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kit::test {

TestServer::TestServer()
{
    // One request per connection: idle kept-alive connections would hold stop() up.
    m_server.set_keep_alive_max_count(1);
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        ++m_requests;
        // cpp-httplib would cut every answer to the asked range itself; the handlers here decide.
        // The server owns the request object, so the cast removes no real constness.
        const_cast<httplib::Request&>(request).ranges.clear();
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

TestServer::~TestServer()
{
    m_stopping = true;
    m_server.stop();
    if (m_thread.joinable())
        m_thread.join();
}

void TestServer::start()
{
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // stop() does nothing to a server that is not running yet, so wait until it is.
    while (!m_server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string TestServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void TestServer::stall(double seconds) const
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!m_stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

int closedPort()
{
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

bool waitFor(const std::function<bool()>& condition, double seconds)
{
    return RunLoop::main().runUntil(condition, seconds);
}

bool drained(double seconds)
{
    auto ran = std::make_shared<bool>(false);
    RunLoop::main().post([ran] { *ran = true; });
    return waitFor([ran] { return *ran; }, seconds);
}

} // namespace kit::test

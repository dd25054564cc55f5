#include "TestServer.h"

#include "kit/base/RunLoop.h"
#include "tests/support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <memory>
#include <netinet/in.h>
#include <poll.h>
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
    m_released.raise();
    m_stopping.raise();
    m_server.stop();
    if (m_thread.joinable())
        m_thread.join();
}

void TestServer::start()
{
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // stop() does nothing to a server that is not running yet, so wait until it is.
    awaiting::pollUntil([this] { return m_server.is_running(); });
}

std::string TestServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void TestServer::stall(double seconds) const
{
    m_stopping.waitFor(seconds);
}

int closedPort()
{
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        ADD_FAILURE() << "no loopback port to probe";
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

FullQueuePort::FullQueuePort()
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A backlog of 0 holds one finished handshake; the kernel drops the handshakes that follow.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listener, 0) != 0)
        ADD_FAILURE() << "no loopback port to listen on";
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Fill the queue: wait until a connection made here has finished its handshake (writable).
    for (int attempt = 0; attempt < 4; ++attempt) {
        int queued = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // A connect that does not block answers "in progress"; the poll below tells when it finished.
        (void)::connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address);
        m_queued.push_back(queued);
        pollfd writable { queued, POLLOUT, 0 };
        if (::poll(&writable, 1, 5000) == 1 && (writable.revents & POLLOUT))
            break;
    }
}

FullQueuePort::~FullQueuePort()
{
    for (int socket : m_queued)
        ::close(socket);
    ::close(m_listener);
}

bool waitFor(const std::function<bool()>& condition, awaiting::Caller where)
{
    return awaiting::mainLoopUntil(condition, where);
}

bool drained(awaiting::Caller where)
{
    auto ran = std::make_shared<bool>(false);
    RunLoop::main().post([ran] { *ran = true; });
    return waitFor([ran] { return *ran; }, where);
}

} // namespace kit::test

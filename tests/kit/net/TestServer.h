#pragma once

#include "tests/support/Awaiting.h"

#include <httplib.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kit::test {

// A cpp-httplib server on a free loopback port, for one test. Set the routes, then start().
// Range requests reach the handlers as they are: the handlers answer them themselves.
class TestServer {
public:
    TestServer();
    ~TestServer();

    httplib::Server& routes() { return m_server; }
    void start();
    std::string url(const std::string& path) const;

    // For handlers that stall: waits until the server stops or `seconds` passed.
    void stall(double seconds) const;
    // For handlers held until the test lets them go: waits until release() or the server stops.
    void hold() const { m_released.wait(); }
    void release() { m_released.raise(); }
    int requestCount() const { return m_requests; }

private:
    httplib::Server m_server;
    int m_port { 0 };
    awaiting::StopSignal m_stopping;
    awaiting::StopSignal m_released;
    std::atomic<int> m_requests { 0 };
    std::thread m_thread;
};

// A port on which nothing listens.
int closedPort();

// A loopback port whose accept queue is full and never taken from: a new connection to it stays in
// its handshake, as to a host that does not answer.
class FullQueuePort {
public:
    FullQueuePort();
    ~FullQueuePort();
    FullQueuePort(const FullQueuePort&) = delete;
    FullQueuePort& operator=(const FullQueuePort&) = delete;

    int port() const { return m_port; }

private:
    int m_listener { -1 };
    int m_port { 0 };
    std::vector<int> m_queued;
};

// Runs the main loop until the condition holds (awaiting::mainLoopUntil).
bool waitFor(const std::function<bool()>& condition, awaiting::Caller where = {});
// Runs the main loop until the work posted to it so far has run (a mark posted now runs after it),
// so that a second delivery already on its way would show.
bool drained(awaiting::Caller where = {});

} // namespace kit::test

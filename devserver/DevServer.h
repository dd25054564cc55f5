#pragma once

#include "devserver/Addresses.h"
#include "devserver/Clock.h"
#include "devserver/FailureControl.h"
#include "devserver/HangGate.h"
#include "devserver/RequestLog.h"
#include "devserver/ServerOptions.h"
#include "devserver/StateStore.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace devserver {

// One running server: the main listener (API, media, web, outside pages, proxy, control) and the
// cloud-video listener (media only), both on 127.0.0.1, each on its own thread. Tests make one
// in-process; the executable wraps one.
class DevServer {
public:
    static std::shared_ptr<DevServer> create(ServerOptions options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds both ports, loads the catalogue for them and starts answering. False, with the
    // reason in `error`, when a port is taken or the catalogue or settings cannot be read.
    bool start(std::string* error = nullptr);
    // Lets waiting requests go and stops both listeners; safe to call more than once.
    void stop();

    int port() const { return m_port; }
    int cloudPort() const { return m_cloudPort; }
    const Addresses& addresses() const { return m_addresses; }

    Clock& clock() { return *m_clock; }
    FailureControl& failures() { return *m_failures; }
    RequestLog& requestLog() { return *m_log; }
    StateStore& state() { return *m_state; }
    HangGate& gate() { return *m_gate; }

    // Told one line per API call (endpoint and Method only); the executable prints them.
    std::function<void(const std::string&)> onCall;

private:
    explicit DevServer(ServerOptions options);
    bool bindPorts(std::string* error);
    bool installRoutes(std::string* error);

    ServerOptions m_options;
    std::shared_ptr<Clock> m_clock { std::make_shared<Clock>() };
    std::shared_ptr<FailureControl> m_failures { std::make_shared<FailureControl>() };
    std::shared_ptr<RequestLog> m_log { std::make_shared<RequestLog>() };
    std::shared_ptr<StateStore> m_state { std::make_shared<StateStore>() };
    std::shared_ptr<HangGate> m_gate { std::make_shared<HangGate>() };
    std::unique_ptr<httplib::Server> m_main;
    std::unique_ptr<httplib::Server> m_cloud;
    std::thread m_mainThread;
    std::thread m_cloudThread;
    Addresses m_addresses;
    int m_port { 0 };
    int m_cloudPort { 0 };
};

} // namespace devserver

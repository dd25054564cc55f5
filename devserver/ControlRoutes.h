#pragma once

#include "devserver/Clock.h"
#include "devserver/FailureControl.h"
#include "devserver/HangGate.h"
#include "devserver/RequestLog.h"
#include "devserver/StateStore.h"

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace devserver {

// "/control/...": how tests and demos steer a running server and read what it saw. Every route
// answers GET and POST alike (parameters in the query or a form body) with JSON.
class ControlRoutes {
public:
    struct Parts {
        std::shared_ptr<FailureControl> failures;
        std::shared_ptr<StateStore> state;
        std::shared_ptr<RequestLog> log;
        std::shared_ptr<HangGate> gate;
        std::shared_ptr<Clock> clock;
    };

    static void install(httplib::Server& server, Parts parts);
    // The routes, described for --help and for GET /control.
    static std::string help();
};

} // namespace devserver

#pragma once

#include "devserver/ApiDispatcher.h"
#include "devserver/Clock.h"
#include "devserver/FailureControl.h"
#include "devserver/HangGate.h"
#include "devserver/ReplyEncoder.h"
#include "devserver/RequestLog.h"

#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace devserver {

// The HTTP side of the API: a form POST to "/API/<endpoint>" is logged, given the failure rule in
// force for its Method, dispatched, and answered with the encrypted reply as "text/plain".
class ApiRoutes : public std::enable_shared_from_this<ApiRoutes> {
public:
    struct Parts {
        std::shared_ptr<const ApiDispatcher> dispatcher;
        std::shared_ptr<FailureControl> failures;
        std::shared_ptr<RequestLog> log;
        std::shared_ptr<HangGate> gate;
        std::shared_ptr<const Clock> clock;
        ReplyEncoder encoder;
        // Told one line per call ("user getUid"), never the keys; empty for silence.
        std::function<void(const std::string&)> onCall;
    };

    static std::shared_ptr<ApiRoutes> create(Parts parts);
    void install(httplib::Server& server);

private:
    explicit ApiRoutes(Parts parts)
        : m_parts(std::move(parts))
    {
    }

    void handle(const std::string& endpoint, const httplib::Request& request, httplib::Response& response) const;

    Parts m_parts;
};

} // namespace devserver

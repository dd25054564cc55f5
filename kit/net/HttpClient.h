#pragma once

#include "kit/net/HttpRequest.h"
#include "kit/net/HttpResult.h"
#include "kit/net/HttpWorker.h"

#include <functional>
#include <memory>

namespace kit {

// Sends requests through the process's HTTP worker. Each request carries its own settings, so a
// client is cheap and may be shared or made afresh; requests run concurrently.
class HttpClient {
public:
    using Completion = std::function<void(const HttpResult&)>;

    // A request on its way. cancel(), on the main thread, ends the exchange soon and its completion is never
    // called: it is let go on the main thread. Cancelling an ended or cancelled request does nothing.
    class Sent {
    public:
        void cancel() const;

    private:
        friend class HttpClient;
        struct State;
        std::shared_ptr<State> m_state;
    };

    explicit HttpClient(HttpWorker& worker = HttpWorker::shared());

    // Starts the request from any thread. The completion runs exactly once, on the main thread,
    // in the order the exchanges end (none is delivered once the worker has shut down).
    Sent send(HttpRequest request, Completion completion) const;
    // Runs the request and waits for its result on the calling thread, for the few places off the
    // main thread that need an answer in line. The request's timeout bounds the wait.
    HttpResult fetch(HttpRequest request) const;

private:
    // The worker's link: a client that outlives the worker (a static's, as the process ends) has what
    // it is given abandoned at once, never handed to a worker that is gone.
    std::shared_ptr<HttpWorker::Link> m_worker;
};

} // namespace kit

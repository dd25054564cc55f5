#pragma once

#include "kit/net/HttpRequest.h"
#include "kit/net/HttpResult.h"
#include "kit/net/HttpWorker.h"

#include <functional>

namespace kit {

// Sends requests through the process's HTTP worker. Each request carries its own settings, so a
// client is cheap and may be shared or made afresh; requests run concurrently.
class HttpClient {
public:
    using Completion = std::function<void(const HttpResult&)>;

    explicit HttpClient(HttpWorker& worker = HttpWorker::shared());

    // Starts the request from any thread. The completion runs exactly once, on the main thread,
    // in the order the exchanges end (none is delivered once the worker has shut down).
    void send(HttpRequest request, Completion completion) const;
    // Runs the request and waits for its result on the calling thread, for the few places off the
    // main thread that need an answer in line. The request's timeout bounds the wait.
    HttpResult fetch(HttpRequest request) const;

private:
    HttpWorker& m_worker;
};

} // namespace kit

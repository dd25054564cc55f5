#pragma once

#include "kit/net/HttpError.h"

#include <memory>
#include <optional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

typedef void CURL;
typedef void CURLM;

namespace kit {

class HttpJob;

// The one thread that drives every HTTP exchange of the process through a libcurl multi handle.
// Jobs are added and cancelled from any thread. Destroying the worker stops the thread at once
// and abandons what is unfinished, so shutting down never waits for the network.
class HttpWorker {
public:
    static HttpWorker& shared();

    HttpWorker();
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    void add(std::shared_ptr<HttpJob> job);
    // Removes the job's exchange soon; nothing more of it is called except abandon() at shutdown.
    void cancel(const std::shared_ptr<HttpJob>& job);

private:
    void run();
    bool takeCommands();
    void start(const std::shared_ptr<HttpJob>& job);
    void collectFinished();
    void end(const std::shared_ptr<HttpJob>& job, std::optional<HttpError> error);
    void abandonAll();

    std::mutex m_mutex;
    std::vector<std::shared_ptr<HttpJob>> m_toAdd;
    std::vector<std::shared_ptr<HttpJob>> m_toCancel;
    bool m_stopping { false };

    // Worker thread only.
    CURLM* m_multi { nullptr };
    std::unordered_map<CURL*, std::shared_ptr<HttpJob>> m_running;

    std::thread m_thread;
};

} // namespace kit

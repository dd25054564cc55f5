#pragma once

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP server on 127.0.0.1 standing in for the API server and for the outside pages: it
// answers every POST under /API/ and every GET with the reply it is told to give, and keeps a log.
class LocalApiServer {
public:
    struct Reply {
        int status { 200 };
        std::string contentType { "text/plain" };
        std::string body;
        // Holds the answer back until the server stops (a server that never answers).
        bool hang { false };
    };
    struct Logged {
        std::string method;
        std::string path;
        std::string body;
        httplib::Headers headers;
        httplib::Params form;

        // The first value of a request header (names compare without case); empty when absent.
        std::string header(const std::string& name) const
        {
            auto found = headers.find(name);
            return found == headers.end() ? std::string() : found->second;
        }
    };

    LocalApiServer()
    {
        auto answer = [this](const httplib::Request& request, httplib::Response& response) {
            respond(request, response);
        };
        // One request per connection and threads enough for every request a test keeps open, so
        // no request waits for another's connection to go idle.
        m_server.set_keep_alive_max_count(1);
        m_server.new_task_queue = [] { return new httplib::ThreadPool(32); };
        m_server.Post(R"(/API/.*)", answer);
        m_server.Get(R"(/.*)", answer);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }

    ~LocalApiServer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_released.notify_all();
        m_server.stop();
        m_thread.join();
    }

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    void setReply(Reply reply)
    {
        std::lock_guard lock(m_mutex);
        m_reply = std::move(reply);
    }

    std::vector<Logged> log() const
    {
        std::lock_guard lock(m_mutex);
        return m_log;
    }

private:
    void respond(const httplib::Request& request, httplib::Response& response)
    {
        std::unique_lock lock(m_mutex);
        m_log.push_back({ request.method, request.path, request.body, request.headers, request.params });
        const Reply reply = m_reply;
        if (reply.hang)
            m_released.wait(lock, [this] { return m_stopping; });
        response.status = reply.status;
        response.set_content(reply.body, reply.contentType.c_str());
    }

    httplib::Server m_server;
    int m_port { 0 };
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_stopping { false };
    Reply m_reply;
    std::vector<Logged> m_log;
};

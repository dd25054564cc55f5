// nurrivideo-timeout-bench [SECONDS] [RUNS]
// How closely kit/net's time-outs keep their setting (2 s and 10 runs by default), against curl's
// command line with the same setting on the same stalled loopback servers, one case after another:
//   request-silent     a request (whole-exchange time-out) to a server that takes the connection and
//                      never answers; curl --max-time
//   download-silent    a download (idle time-out, no retries) to that same server; curl --speed-time
//                      with --speed-limit 1
//   download-midway    a download whose server sends the head and 64 kB of a 1 MB body, then nothing;
//                      curl --speed-time with --speed-limit 1
//   request-connect    a request to a port whose accept queue is full, so connecting never ends;
//                      curl --max-time
//   download-connect   a download to that port; curl --connect-timeout
// Each line gives min, median and max of the seconds from the last byte the server sent (or from
// the start, when it sent none) to the failure reaching the main thread (curl: to the process's
// exit, counted from spawning it when nothing was sent), and what the failure was.
#include "arguments.h"
#include "kit/base/RunLoop.h"
#include "kit/net/FileDownloader.h"
#include "kit/net/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int listenOnLoopback(int backlog)
{
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(socket, backlog) != 0) {
        std::perror("listen");
        std::exit(1);
    }
    return socket;
}

int portOf(int socket)
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Loopback servers that stall: "silent" takes each connection and never answers, "midway" answers
// the head and the first 64 kB of a 1 MB body and then sends nothing more, and "full" never
// accepts, its queue filled at the start, so a new connection stays in its handshake.
class StalledServers {
public:
    StalledServers()
        : m_silent(listenOnLoopback(16))
        , m_midway(listenOnLoopback(16))
        , m_full(listenOnLoopback(0))
    {
        fillQueue();
        if (::pipe(m_wake) != 0)
            std::exit(1);
        m_thread = std::thread([this] { serve(); });
    }
    ~StalledServers()
    {
        ::write(m_wake[1], "x", 1);
        m_thread.join();
        dropConnections();
        for (int socket : { m_silent, m_midway, m_full, m_wake[0], m_wake[1] })
            ::close(socket);
        for (int socket : m_queued)
            ::close(socket);
    }

    std::string url(const char* server) const
    {
        int socket = std::string(server) == "silent" ? m_silent : std::string(server) == "midway" ? m_midway : m_full;
        return "http://127.0.0.1:" + std::to_string(portOf(socket)) + "/episode.mp4";
    }

    // Between runs, so held connections do not pile up.
    void dropConnections()
    {
        std::lock_guard lock(m_mutex);
        for (int socket : m_accepted)
            ::close(socket);
        m_accepted.clear();
        m_lastSent = {};
    }

    // When the last byte went out of any server since the connections were dropped.
    Clock::time_point lastSent()
    {
        std::lock_guard lock(m_mutex);
        return m_lastSent;
    }

private:
    // A few connections that complete their handshake and wait in the queue, never taken.
    void fillQueue()
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(portOf(m_full)));
        for (int i = 0; i < 4; ++i) {
            int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            // Non-blocking: the handshake goes on after the call (EINPROGRESS).
            if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS)
                std::perror("a connection to the full server");
            m_queued.push_back(socket);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // handshakes on loopback
    }

    void serve()
    {
        pollfd sockets[] { { m_silent, POLLIN, 0 }, { m_midway, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
        while (::poll(sockets, 3, -1) >= 0 && !(sockets[2].revents & POLLIN)) {
            for (int i = 0; i < 2; ++i) {
                if (!(sockets[i].revents & POLLIN))
                    continue;
                int connection = ::accept4(sockets[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0)
                    continue;
                if (sockets[i].fd == m_midway)
                    answerPartly(connection);
                std::lock_guard lock(m_mutex);
                if (sockets[i].fd == m_midway)
                    m_lastSent = Clock::now();
                m_accepted.push_back(connection);
            }
        }
    }

    static void answerPartly(int connection)
    {
        char request[4096];
        ::recv(connection, request, sizeof request, 0);
        std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: 1048576\r\n\r\n";
        answer.append(64 * 1024, 'v');
        ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
    }

    int m_silent;
    int m_midway;
    int m_full;
    int m_wake[2] { -1, -1 };
    std::vector<int> m_queued;
    std::mutex m_mutex;
    std::vector<int> m_accepted;
    Clock::time_point m_lastSent;
    std::thread m_thread;
};

struct Outcome {
    Clock::time_point start;
    Clock::time_point end;
    std::string failure;
};

Outcome request(const std::string& url, double timeout)
{
    auto request = kit::HttpRequest::get(url);
    request.timeout = timeout;
    Outcome outcome { Clock::now(), {}, "none" };
    kit::HttpClient().send(request, [&](const kit::HttpResult& result) {
        outcome.end = Clock::now();
        outcome.failure = result.error ? result.error->description : "succeeded";
        kit::RunLoop::main().quit();
    });
    kit::RunLoop::main().run();
    return outcome;
}

Outcome download(kit::FileDownloader& downloader, const std::string& url, const std::filesystem::path& folder)
{
    std::filesystem::remove(folder / "episode.mp4.temp");
    Outcome outcome { Clock::now(), {}, "none" };
    downloader.onFinished = [&](kit::DownloadTransfer&) {
        outcome.end = Clock::now();
        outcome.failure = "succeeded";
        kit::RunLoop::main().quit();
    };
    downloader.onFailed = [&](kit::DownloadTransfer&, const kit::HttpError& error) {
        outcome.end = Clock::now();
        outcome.failure = error.description;
        kit::RunLoop::main().quit();
    };
    downloader.enqueue({ url, folder / "episode.mp4", folder / "episode.mp4.temp", {} });
    kit::RunLoop::main().run();
    return outcome;
}

Outcome runCurl(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    auto start = Clock::now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0)
        return { start, start, "curl not found" };
    int status = 0;
    ::waitpid(pid, &status, 0);
    return { start, Clock::now(), "curl exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) };
}

// Seconds from the last byte sent, or from the start.
double idleSeconds(const Outcome& outcome, Clock::time_point lastSent)
{
    return std::chrono::duration<double>(outcome.end - std::max(outcome.start, lastSent)).count();
}

void report(const char* name, const char* who, std::vector<double> seconds, const std::string& failures)
{
    std::sort(seconds.begin(), seconds.end());
    std::printf("%-17s %-6s min=%.3f median=%.3f max=%.3f  (%s)\n", name, who, seconds.front(),
        seconds[seconds.size() / 2], seconds.back(), failures.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    double limit = bench::numberArgument(argc, argv, 1, 2.0, "LIMIT");
    int runs = bench::numberArgument(argc, argv, 2, 10, "RUNS");
    if (!(limit > 0) || runs < 1) {
        std::fprintf(stderr, "usage: nurrivideo-timeout-bench [SECONDS] [RUNS]\n");
        return 2;
    }
    kit::RunLoop::main().bindToCurrentThread();
    auto folder = std::filesystem::temp_directory_path() / ("nurrivideo-timeout-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    StalledServers servers;
    auto downloader = kit::FileDownloader::create();
    downloader->setIdleTimeout(limit);
    downloader->setTimeoutRetries(0);
    auto seconds = std::to_string(limit);
    // curl takes whole seconds for its low-speed time.
    auto wholeSeconds = std::to_string(static_cast<long>(std::ceil(limit)));

    struct Case {
        const char* name;
        std::function<Outcome()> ours;
        std::vector<std::string> curl;
    };
    std::vector<Case> cases {
        { "request-silent", [&] { return request(servers.url("silent"), limit); },
            { "curl", "-s", "-o", "/dev/null", "--max-time", seconds, servers.url("silent") } },
        { "download-silent", [&] { return download(*downloader, servers.url("silent"), folder); },
            { "curl", "-s", "-o", "/dev/null", "--speed-limit", "1", "--speed-time", wholeSeconds,
                servers.url("silent") } },
        { "download-midway", [&] { return download(*downloader, servers.url("midway"), folder); },
            { "curl", "-s", "-o", "/dev/null", "--speed-limit", "1", "--speed-time", wholeSeconds,
                servers.url("midway") } },
        { "request-connect", [&] { return request(servers.url("full"), limit); },
            { "curl", "-s", "-o", "/dev/null", "--max-time", seconds, servers.url("full") } },
        { "download-connect", [&] { return download(*downloader, servers.url("full"), folder); },
            { "curl", "-s", "-o", "/dev/null", "--connect-timeout", seconds, servers.url("full") } },
    };
    std::printf("time-out %.3f s, %d runs each\n", limit, runs);
    for (auto& testCase : cases) {
        std::vector<double> ours, curls;
        std::string ourFailures, curlFailures;
        auto note = [](std::string& failures, const std::string& failure) {
            if (failures.find(failure) == std::string::npos)
                failures += (failures.empty() ? "" : " / ") + failure;
        };
        for (int run = 0; run < runs; ++run) {
            auto outcome = testCase.ours();
            ours.push_back(idleSeconds(outcome, servers.lastSent()));
            note(ourFailures, outcome.failure);
            servers.dropConnections();
            outcome = runCurl(testCase.curl);
            curls.push_back(idleSeconds(outcome, servers.lastSent()));
            note(curlFailures, outcome.failure);
            servers.dropConnections();
        }
        report(testCase.name, "kit", ours, ourFailures);
        report(testCase.name, "curl", curls, curlFailures);
    }
    std::filesystem::remove_all(folder);
    return 0;
}

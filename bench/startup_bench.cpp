// nurrivideo-startup-bench RECORDS [RUNS]
// The app's launch, headless, with RECORDS download records on disk (each with 50 kB of poster data,
// none finished, all pointing at a server that never answers, so their transfers wait), on Wi-Fi:
//   first-frame-ms    from the launch to the window's first picture (median of RUNS launches)
//   resume-ms         from the launch until every record has been taken in again and written
//   written-files     bytes the process wrote during a launch (wchar of /proc/self/io), in units of
//                     the record file's size: the launch's marking, the resume's intake, the snapshot
// Each launch runs in a fresh home folder made beforehand, outside the timing.
//
// nurrivideo-startup-bench failing RECORDS [SECONDS]
// One launch with RECORDS download records (20,000 bytes of poster data each, about 28 kB in the
// file), none finished, whose transfers all fail: their server answers every request with 503 and
// closes. The app stays on the home page for SECONDS (60) of real time, then terminates:
//   cpu-s             the process's user + system CPU seconds from the launch to the end
//   peak-rss-mib      the process's peak resident set (ru_maxrss), the launch included
//   written-mb        bytes the process wrote (wchar of /proc/self/io), in MB
//   record-writes     writes of the download record file
// The record file is made by a child process beforehand, so neither its CPU nor its memory counts.
//
// nurrivideo-startup-bench home RECORDS
// Writes RECORDS download records (as the failing mode's, but marked not queued, as a run that ended
// cleanly leaves them) into the home folder NURRIVIDEO_HOME names, for bench/launch-quit.sh.
#include "arguments.h"
#include "kit/base/AppFolders.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/FileStore.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/PropertyList.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Timer.h"
#include "kit/net/ReachabilityMonitor.h"
#include "kit/ui/Application.h"
#include "kit/ui/HeadlessBackend.h"
#include "kit/ui/Window.h"
#include "src/app/AppDelegate.h"
#include "src/app/AppEnvironment.h"
#include "src/offline/DownLoadManage.h"
#include "src/offline/DownloadRecords.h"
#include "src/store/KSBDownloadRecord.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A listening socket on a free loopback port; the bench stops when there is none.
int loopbackListener()
{
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, 64) != 0) {
        std::perror("a loopback listener");
        std::exit(1);
    }
    return listener;
}

int portOf(int listener)
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// A port that takes connections into its backlog and never answers them.
int silentPort()
{
    return portOf(loopbackListener());
}

// A server in trouble: every request is answered with 503 and the connection closed, until stop().
class FailingServer {
public:
    FailingServer()
        : m_listener(loopbackListener())
    {
    }
    ~FailingServer() { stop(); }
    void start()
    {
        m_thread = std::thread([this] { serve(); });
    }
    int port() const { return portOf(m_listener); }
    int answered() const { return m_answered; }
    void stop()
    {
        if (!m_thread.joinable())
            return;
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }

private:
    void serve()
    {
        static constexpr std::string_view reply
            = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        while (!m_stopping) {
            int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
            ++m_answered;
        }
    }

    int m_listener;
    std::atomic<bool> m_stopping { false };
    std::atomic<int> m_answered { 0 };
    std::thread m_thread;
};

std::uint64_t writtenBytes()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "wchar:")
            return value;
    }
    return 0;
}

std::uint64_t writeRecords(int count, int port, std::size_t posterBytes = 50 * 1024, bool queued = true)
{
    kit::Array records;
    kit::Data poster(posterBytes, 0x5a);
    for (int id = 1; id <= count; ++id) {
        kit::Value record { kit::Dictionary {} };
        record.set("Id", id);
        record.set("movieId", std::to_string(id / 10));
        record.set("Name", "片名");
        record.set("URLString", "http://127.0.0.1:" + std::to_string(port) + "/e" + std::to_string(id) + ".mp4");
        record.set("IsDownLoad", queued);
        record.set("Picture", kit::Value(poster));
        records.push_back(std::move(record));
    }
    auto path = kit::AppFolders::caches() / std::string(KSBDownloadRecord::fileName);
    if (count > 0)
        kit::FileStore::writeAtomically(path, kit::PropertyList::writeXml(kit::Value(std::move(records))));
    return count > 0 ? std::filesystem::file_size(path) : 0;
}

struct Launch {
    double firstFrameMs { 0 };
    double resumeMs { 0 };
    double writtenFiles { 0 };
};

Launch launchOnce(int count, int port, const std::filesystem::path& home)
{
    ::setenv("NURRIVIDEO_HOME", home.c_str(), 1);
    std::uint64_t fileSize = writeRecords(count, port);
    auto& application = kit::Application::shared();
    std::atomic<int> posted { 0 };
    auto observation = kit::NotificationCenter::defaultCenter().addObserver("SendUrl", nullptr,
        [&](const kit::Notification&) { ++posted; });

    std::uint64_t writtenBefore = writtenBytes();
    auto start = std::chrono::steady_clock::now();
    auto delegate = std::make_shared<AppDelegate>();
    delegate->setWindow(kit::Window::make());
    application.setDelegate(delegate);
    application.launch();
    kit::RunLoop::main().runPending();
    kit::HeadlessBackend::snapshot(home / "first-frame.png");
    auto firstFrame = std::chrono::steady_clock::now();

    kit::RunLoop::main().runUntil([&] { return posted == count; }, 120);
    kit::RunLoop::main().runPending();
    DownloadRecords::store().waitIdle();
    kit::RunLoop::main().runPending();
    DownloadRecords::store().waitIdle();
    auto resumed = std::chrono::steady_clock::now();

    Launch launch;
    launch.firstFrameMs = std::chrono::duration<double, std::milli>(firstFrame - start).count();
    launch.resumeMs = std::chrono::duration<double, std::milli>(resumed - start).count();
    launch.writtenFiles = fileSize > 0
        ? static_cast<double>(writtenBytes() - writtenBefore) / static_cast<double>(fileSize)
        : 0;
    if (auto queue = DownLoadManage::DefaultManage().netWorkQueue()) {
        for (auto& transfer : queue->transfers())
            queue->cancel(transfer);
    }
    application.reset();
    kit::RunLoop::main().reset();
    kit::RunLoop::main().bindToCurrentThread();
    return launch;
}

double cpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double peakRssMiB()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The record file is written by a child, so that its making costs this process neither CPU nor
// memory.
std::uint64_t writeRecordsInChild(int count, int port)
{
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(writeRecords(count, port, 20'000) > 0 ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    auto size = kit::FileStore::fileSize(kit::AppFolders::caches() / std::string(KSBDownloadRecord::fileName));
    return size.value_or(0);
}

int failingTransfers(int count, double seconds)
{
    char pattern[] = "/tmp/nv-failing-XXXXXX";
    std::filesystem::path home = ::mkdtemp(pattern);
    ::setenv("NURRIVIDEO_HOME", home.c_str(), 1);
    FailingServer server;
    const std::uint64_t fileSize = writeRecordsInChild(count, server.port());
    server.start();

    kit::RunLoop::main().bindToCurrentThread();
    kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::WiFi);
    AppEnvironment::connect(kit::Application::shared(), true);
    const double cpuBefore = cpuSeconds();
    const std::uint64_t writtenBefore = writtenBytes();
    auto& application = kit::Application::shared();
    auto delegate = std::make_shared<AppDelegate>();
    delegate->setWindow(kit::Window::make());
    application.setDelegate(delegate);
    application.launch();
    kit::RunLoop::main().postAfter(seconds, [] { kit::RunLoop::main().quit(); });
    // Where the time goes: a line to stderr every 5 s.
    const double startedAt = kit::RunLoop::main().now();
    auto progress = kit::Timer::schedule(5, true, [&](kit::Timer&) {
        std::fprintf(stderr, "  at %2.0f s: cpu-s=%.2f rss-peak-mib=%.0f record-writes=%llu failed-requests=%d\n",
            kit::RunLoop::main().now() - startedAt, cpuSeconds() - cpuBefore, peakRssMiB(),
            static_cast<unsigned long long>(DownloadRecords::store().writeCount()), server.answered());
    });
    kit::RunLoop::main().run();
    progress->invalidate();
    const std::uint64_t writesBeforeEnd = DownloadRecords::store().writeCount();
    application.terminate();

    std::printf("records=%d file-mb=%.1f seconds=%.0f cpu-s=%.2f peak-rss-mib=%.0f written-mb=%.0f "
                "record-writes=%llu (+%llu at the end) failed-requests=%d\n",
        count, static_cast<double>(fileSize) / 1e6, seconds, cpuSeconds() - cpuBefore, peakRssMiB(),
        static_cast<double>(writtenBytes() - writtenBefore) / 1e6, static_cast<unsigned long long>(writesBeforeEnd),
        static_cast<unsigned long long>(DownloadRecords::store().writeCount() - writesBeforeEnd), server.answered());
    server.stop();
    std::filesystem::remove_all(home);
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
            "usage: nurrivideo-startup-bench RECORDS [RUNS]\n"
            "       nurrivideo-startup-bench failing RECORDS [SECONDS]\n"
            "       nurrivideo-startup-bench home RECORDS\n");
        return 2;
    }
    if (std::string_view(argv[1]) == "home" && argc > 2)
        return writeRecords(bench::numberArgument<int>(argv[2], "RECORDS"), 9, 20'000, false) > 0 ? 0 : 1;
    if (std::string_view(argv[1]) == "failing")
        return failingTransfers(bench::numberArgument(argc, argv, 2, 5000, "RECORDS"),
            bench::numberArgument(argc, argv, 3, 60.0, "SECONDS"));
    int count = bench::numberArgument<int>(argv[1], "RECORDS");
    int runs = bench::numberArgument(argc, argv, 2, 5, "RUNS");
    kit::RunLoop::main().bindToCurrentThread();
    kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::WiFi);
    AppEnvironment::connect(kit::Application::shared(), true);
    int port = silentPort();
    std::vector<double> frames, resumes, written;
    for (int run = 0; run < runs; ++run) {
        char pattern[] = "/tmp/nv-startup-XXXXXX";
        std::filesystem::path home = ::mkdtemp(pattern);
        auto launch = launchOnce(count, port, home);
        frames.push_back(launch.firstFrameMs);
        resumes.push_back(launch.resumeMs);
        written.push_back(launch.writtenFiles);
        std::filesystem::remove_all(home);
    }
    std::printf("records=%d first-frame-ms=%.1f resume-ms=%.1f written-files=%.2f\n", count, median(frames),
        median(resumes), median(written));
    return 0;
}

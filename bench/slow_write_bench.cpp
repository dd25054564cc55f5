// nurrivideo-slow-write-bench [RUNS]
// What a slow write() costs the rest of the app: every write() to a regular file of this program
// takes 0, 1, 5 and then 20 ms longer, as on a slow card under writeback pressure, while kit's
// FileDownloader fetches an 8 MB file from a loopback server RUNS times (2 by default) at each delay.
// Meanwhile another thread sends small requests through the same HTTP worker, one after another. For
// each delay it prints min, median and max of their milliseconds, the writes the downloads made and
// the seconds a download took, one line each, side by side with the delay off.
#include "kit/base/RunLoop.h"
#include "kit/net/FileDownloader.h"
#include "kit/net/HttpClient.h"

#include "arguments.h"
#include "paced_file_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> writeDelayMs { 0 };
std::atomic<int> fileWrites { 0 };

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct Figures {
    double min { 0 };
    double median { 0 };
    double max { 0 };
};

Figures figuresOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return { values.front(), values[values.size() / 2], values.back() };
}

} // namespace

// The slow disk: this program's own write(), before the C library's, late for regular files only
// (sockets and the worker's wake-up pipe go at full speed).
extern "C" ssize_t write(int fd, const void* bytes, size_t count)
{
    static auto next = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(::dlsym(RTLD_NEXT, "write"));
    struct stat status { };
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        ++fileWrites;
        if (int delay = writeDelayMs.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    }
    return next(fd, bytes, count);
}

int main(int argc, char** argv)
{
    int runs = std::max(1, bench::numberArgument(argc, argv, 1, 2, "RUNS"));
    const std::string file(8 << 20, 'x');

    PacedFileServer server(file);
    auto url = [&](const char* path) { return server.url(path); };

    char folderTemplate[] = "/tmp/nv-slow-write-XXXXXX";
    std::filesystem::path folder = ::mkdtemp(folderTemplate);

    kit::RunLoop::main().bindToCurrentThread();
    auto downloader = kit::FileDownloader::create();
    bool ended = false;
    downloader->onFinished = [&](kit::DownloadTransfer&) { ended = true; };
    downloader->onFailed = [&](kit::DownloadTransfer&, const kit::HttpError& error) {
        std::fprintf(stderr, "failed: %s\n", error.description.c_str());
        ended = true;
    };

    std::mutex latencyMutex;
    std::vector<double> latencies;
    std::atomic<bool> measuring { true };
    std::thread other([&] {
        kit::HttpClient client;
        while (measuring) {
            auto start = Clock::now();
            client.fetch(kit::HttpRequest::get(url("/small")));
            {
                std::lock_guard lock(latencyMutex);
                latencies.push_back(milliseconds(Clock::now() - start));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    std::printf("8 MB downloads, %d runs a delay; other requests through the worker meanwhile (ms)\n", runs);
    std::printf("%-14s %6s %9s %9s %9s %8s %12s\n", "write() delay", "n", "min", "median", "max", "writes",
        "download s");
    for (int delay : { 0, 1, 5, 20 }) {
        writeDelayMs = delay;
        {
            std::lock_guard lock(latencyMutex);
            latencies.clear();
        }
        fileWrites = 0;
        std::vector<double> seconds;
        for (int run = 0; run < runs; ++run) {
            auto name = folder / ("episode" + std::to_string(delay) + "-" + std::to_string(run));
            ended = false;
            auto start = Clock::now();
            downloader->enqueue({ url("/episode"), name, name.string() + ".temp", {} });
            kit::RunLoop::main().runUntil([&] { return ended; }, 600);
            seconds.push_back(milliseconds(Clock::now() - start) / 1000);
        }
        std::vector<double> taken;
        {
            std::lock_guard lock(latencyMutex);
            taken = latencies;
        }
        auto latency = figuresOf(taken);
        std::printf("%-14s %6zu %9.2f %9.2f %9.2f %8d %12.2f\n", (std::to_string(delay) + " ms").c_str(), taken.size(),
            latency.min, latency.median, latency.max, fileWrites.load() / runs, figuresOf(seconds).median);
        std::fflush(stdout);
    }
    writeDelayMs = 0;
    measuring = false;
    other.join();
    std::filesystem::remove_all(folder);
    return 0;
}

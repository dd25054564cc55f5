// nurrivideo-slow-disk-bench [SYNC_MS] [RUNS]
// What a slow disk costs the rest of the app: every fsync and fdatasync of this program takes SYNC_MS
// (500 by default) longer, as on a slow card, while kit's FileDownloader fetches an 8 MB file from a
// loopback server RUNS times (5 by default). Meanwhile another thread sends small requests through the
// same HTTP worker, one after another, and prints min, median and max of their milliseconds. Then, in
// each run, a transfer is cancelled on the main thread once mid-body and once during its final sync,
// and the milliseconds cancel() took are printed the same way. Last, the whole program's CPU (user +
// system) and minor page faults (getrusage).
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
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> syncDelayMs { 500 };
std::atomic<int> syncsUnderWay { 0 };

// A sync through the C library's `next`, SYNC_MS late.
int slowly(int (*next)(int), int fd)
{
    ++syncsUnderWay;
    std::this_thread::sleep_for(std::chrono::milliseconds(syncDelayMs.load()));
    int result = next(fd);
    --syncsUnderWay;
    return result;
}

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void printFigures(const char* what, std::vector<double> figures)
{
    if (figures.empty())
        return;
    std::sort(figures.begin(), figures.end());
    std::printf("%-44s n=%-4zu min=%8.2f ms  median=%8.2f ms  max=%8.2f ms\n", what, figures.size(), figures.front(),
        figures[figures.size() / 2], figures.back());
}

} // namespace

// The slow disk: this program's own fsync and fdatasync, before the C library's.
extern "C" int fsync(int fd)
{
    static auto next = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return slowly(next, fd);
}

extern "C" int fdatasync(int fd)
{
    static auto next = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    return slowly(next, fd);
}

int main(int argc, char** argv)
{
    syncDelayMs = bench::numberArgument(argc, argv, 1, 500, "SYNC-DELAY-MS");
    int runs = bench::numberArgument(argc, argv, 2, 5, "RUNS");
    const std::string file(8 << 20, 'x');

    PacedFileServer server(file);
    auto url = [&](const char* path) { return server.url(path); };

    char folderTemplate[] = "/tmp/nv-slow-disk-XXXXXX";
    std::filesystem::path folder = ::mkdtemp(folderTemplate);

    kit::RunLoop::main().bindToCurrentThread();
    auto downloader = kit::FileDownloader::create();
    bool ended = false;
    std::int64_t received = 0;
    downloader->onBytesReceived = [&](kit::DownloadTransfer& transfer, std::int64_t) {
        received = transfer.receivedBytes();
    };
    downloader->onFinished = [&](kit::DownloadTransfer&) { ended = true; };
    downloader->onFailed = [&](kit::DownloadTransfer&, const kit::HttpError& error) {
        std::fprintf(stderr, "failed: %s\n", error.description.c_str());
        ended = true;
    };

    std::atomic<bool> measuring { true };
    std::vector<double> latencies;
    std::thread other([&] {
        kit::HttpClient client;
        while (measuring) {
            auto start = Clock::now();
            client.fetch(kit::HttpRequest::get(url("/small")));
            latencies.push_back(milliseconds(Clock::now() - start));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    std::vector<double> cancelMidBody;
    std::vector<double> cancelDuringSync;
    auto timedCancel = [&](const std::shared_ptr<kit::DownloadTransfer>& transfer, std::vector<double>& into) {
        auto start = Clock::now();
        downloader->cancel(transfer);
        into.push_back(milliseconds(Clock::now() - start));
    };
    for (int run = 0; run < runs; ++run) {
        auto name = [&](const char* what) { return folder / (what + std::to_string(run)); };
        ended = false;
        downloader->enqueue({ url("/episode"), name("whole"), name("whole.temp"), {} });
        kit::RunLoop::main().runUntil([&] { return ended; }, 120);

        received = 0;
        auto midway = downloader->enqueue({ url("/episode"), name("midway"), name("midway.temp"), {} });
        kit::RunLoop::main().runUntil([&] { return received > static_cast<std::int64_t>(file.size() / 4); }, 120);
        timedCancel(midway, cancelMidBody);

        int syncsBefore = syncsUnderWay;
        auto atSync = downloader->enqueue({ url("/episode"), name("sync"), name("sync.temp"), {} });
        kit::RunLoop::main().runUntil([&] { return syncsUnderWay > syncsBefore; }, 120);
        timedCancel(atSync, cancelDuringSync);
        kit::RunLoop::main().runUntil([&] { return syncsUnderWay == 0; }, 120);
    }
    measuring = false;
    other.join();
    std::filesystem::remove_all(folder);

    std::printf("fsync and fdatasync delayed %d ms, %d runs\n", syncDelayMs.load(), runs);
    printFigures("other requests through the worker", latencies);
    printFigures("cancel() mid-body, main thread", cancelMidBody);
    printFigures("cancel() during the final sync, main thread", cancelDuringSync);
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    std::printf("process: cpu=%.2f s (user %.2f) minor-faults=%ld\n", seconds(usage.ru_utime) + seconds(usage.ru_stime),
        seconds(usage.ru_utime), usage.ru_minflt);
    return 0;
}

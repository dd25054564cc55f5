// nurrivideo-download-bench URL DESTINATION [--resume-from SOURCE_FILE]
// Downloads one file with kit's FileDownloader, as the app's download manager does, and prints
//   seconds=... cpu=... minor-faults=... context-switches=... progress-reports=... fetched-bytes=...
// cpu is user + system time of the whole process, minor faults the pages it touched afresh, context
// switches voluntary + involuntary (all from getrusage), progress reports the received-bytes reports that reached the
// main thread, fetched bytes those that came over the network. With --resume-from, the partial file first holds the
// first half of SOURCE_FILE (the same file the server serves), with validators giving its total beside it (a partial
// file without them is fetched again from zero).
#include "kit/base/RunLoop.h"
#include "kit/net/FileDownloader.h"
#include "kit/net/ResumeValidators.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

namespace {

double seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

void copyHalf(const std::filesystem::path& source, const std::filesystem::path& partial)
{
    auto half = static_cast<std::streamsize>(std::filesystem::file_size(source) / 2);
    std::ifstream in(source, std::ios::binary);
    std::ofstream out(partial, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    while (half > 0) {
        auto piece = std::min<std::streamsize>(half, static_cast<std::streamsize>(buffer.size()));
        in.read(buffer.data(), piece);
        out.write(buffer.data(), piece);
        half -= piece;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--resume-from") == 0)) {
        std::fprintf(stderr, "usage: nurrivideo-download-bench URL DESTINATION [--resume-from SOURCE_FILE]\n");
        return 2;
    }
    std::filesystem::path destination = argv[2];
    std::filesystem::path partial = destination;
    partial += ".temp";
    std::filesystem::remove(destination);
    std::filesystem::remove(partial);
    if (argc == 5) {
        copyHalf(argv[4], partial);
        kit::ResumeValidators validators;
        validators.totalBytes = static_cast<std::int64_t>(std::filesystem::file_size(argv[4]));
        validators.save(partial);
    }

    kit::RunLoop::main().bindToCurrentThread();
    auto downloader = kit::FileDownloader::create();
    int reports = 0;
    int status = 1;
    std::int64_t fetched = 0;
    downloader->onBytesReceived = [&](kit::DownloadTransfer&, std::int64_t) { ++reports; };
    downloader->onFinished = [&](kit::DownloadTransfer& transfer) {
        fetched = transfer.receivedBytes() - transfer.resumedBytes();
        status = 0;
        kit::RunLoop::main().quit();
    };
    downloader->onFailed = [](kit::DownloadTransfer&, const kit::HttpError& error) {
        std::fprintf(stderr, "failed: %s\n", error.description.c_str());
        kit::RunLoop::main().quit();
    };
    auto start = std::chrono::steady_clock::now();
    downloader->enqueue({ argv[1], destination, partial, {} });
    kit::RunLoop::main().run();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("seconds=%.3f cpu=%.3f minor-faults=%ld context-switches=%ld progress-reports=%d fetched-bytes=%lld\n",
        wall, seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_minflt, usage.ru_nvcsw + usage.ru_nivcsw,
        reports, static_cast<long long>(fetched));
    return status;
}

// nurrivideo-download-bench URL DESTINATION [--resume-from SOURCE_FILE] [--write-bytes N[k|M]]
// Downloads one file with kit's FileDownloader, as the app's download manager does, and prints
//   seconds=... cpu=... minor-faults=... context-switches=... progress-reports=... fetched-bytes=...
// cpu is user + system time of the whole process, minor faults the pages it touched afresh, context
// switches voluntary + involuntary (all from getrusage), progress reports the received-bytes reports that reached the
// main thread, fetched bytes those that came over the network. With --resume-from, the partial file first holds the
// first half of SOURCE_FILE (the same file the server serves), with validators giving its total beside it (a partial
// file without them is fetched again from zero). With --write-bytes, each piece reaches the disk in writes of at most
// N bytes instead of the downloader's default.
#include "kit/base/RunLoop.h"
#include "kit/net/FileDownloader.h"
#include "kit/net/ResumeValidators.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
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

// "65536", "64k" or "1M"; nothing for anything else.
std::optional<std::size_t> byteCount(const char* text)
{
    char* end = nullptr;
    auto value = std::strtoull(text, &end, 10);
    std::string_view unit(end);
    if (end == text || value == 0)
        return std::nullopt;
    if (unit == "k")
        return value << 10;
    if (unit == "M")
        return value << 20;
    return unit.empty() ? std::optional<std::size_t>(value) : std::nullopt;
}

struct Options {
    std::string url;
    std::filesystem::path destination;
    std::optional<std::filesystem::path> resumeFrom;
    std::optional<std::size_t> writeBytes;
};

std::optional<Options> parse(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0)
        return std::nullopt;
    Options options { argv[1], argv[2], {}, {} };
    for (int i = 3; i + 1 < argc; i += 2) {
        std::string_view flag = argv[i];
        if (flag == "--resume-from")
            options.resumeFrom = argv[i + 1];
        else if (flag == "--write-bytes" && byteCount(argv[i + 1]))
            options.writeBytes = byteCount(argv[i + 1]);
        else
            return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
            "usage: nurrivideo-download-bench URL DESTINATION [--resume-from SOURCE_FILE] [--write-bytes N[k|M]]\n");
        return 2;
    }
    const auto& destination = options->destination;
    std::filesystem::path partial = destination;
    partial += ".temp";
    std::filesystem::remove(destination);
    std::filesystem::remove(partial);
    if (options->resumeFrom) {
        copyHalf(*options->resumeFrom, partial);
        kit::ResumeValidators validators;
        validators.totalBytes = static_cast<std::int64_t>(std::filesystem::file_size(*options->resumeFrom));
        validators.save(partial);
    }

    kit::RunLoop::main().bindToCurrentThread();
    auto downloader = kit::FileDownloader::create();
    if (options->writeBytes)
        downloader->setWriteBytes(*options->writeBytes);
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
    downloader->enqueue({ options->url, destination, partial, {} });
    kit::RunLoop::main().run();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("seconds=%.3f cpu=%.3f minor-faults=%ld context-switches=%ld progress-reports=%d fetched-bytes=%lld\n",
        wall, seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_minflt, usage.ru_nvcsw + usage.ru_nivcsw,
        reports, static_cast<long long>(fetched));
    return status;
}

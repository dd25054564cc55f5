// nurrivideo-picture-bench FILE [COUNT]
// Decodes COUNT copies of one picture (8 by default) at once, one thread each, as a page of
// pictures arriving together would through the image loader, keeps every result, and prints
//   decoded=N refused=N pixels=WxH seconds=... peak-rss-mib=...
// peak RSS is the process's high-water mark (getrusage), the file's bytes included.
#include "arguments.h"
#include "kit/ui/Image.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    int count = bench::numberArgument(argc, argv, 2, 8, "COUNT");
    if (argc < 2 || count < 1) {
        std::fprintf(stderr, "usage: nurrivideo-picture-bench FILE [COUNT]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    if (bytes.empty()) {
        std::fprintf(stderr, "nurrivideo-picture-bench: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<kit::Image> images(static_cast<std::size_t>(count));
    auto start = std::chrono::steady_clock::now();
    {
        std::vector<std::jthread> decoders;
        for (auto& image : images)
            decoders.emplace_back([&image, &bytes] { image = kit::Image::fromData(bytes); });
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int decoded = 0, width = 0, height = 0;
    for (auto& image : images) {
        if (image.isEmpty())
            continue;
        ++decoded;
        width = image.pixelWidth();
        height = image.pixelHeight();
    }
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("decoded=%d refused=%d pixels=%dx%d seconds=%.3f peak-rss-mib=%.1f\n", decoded, count - decoded, width,
        height, seconds, static_cast<double>(usage.ru_maxrss) / 1024);
    return 0;
}

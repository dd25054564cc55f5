// nurrivideo-poster-pipeline-bench [POSTERS] [ROUNDS]
// A page of posters coming back from the disk cache, against decoding the same files with libpng.
// POSTERS (500) distinct PNG posters of 400 × 560 pixels are drawn once and stored in the image
// loader's disk cache of a fresh home folder, outside the timing. Then, ROUNDS (3) times,
// interleaved:
//   pipeline  ImageLoader loads every poster into its own 100 × 140-point aspect-fill image view
//             (200 × 280 pixels at scale 2), from an empty memory cache, until every view shows its
//             picture: disk reads and decodes on the global queue, pictures put in place on the
//             main thread's run loop
//   whole     the same with views that have no size yet, so every poster is decoded whole
//   libpng    the same files read and decoded whole to 32-bit pixels with libpng's simplified API
//             on two threads (the decoders the image loader runs at once), nothing else
// and prints one line per pass:
//   pass=pipeline|whole|libpng seconds=... pictures=N pixels=WxH (of the first picture)
#include "arguments.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/RunLoop.h"
#include "kit/services/ImageCache.h"
#include "kit/services/ImageLoader.h"
#include "kit/ui/ImageView.h"

#include <cairo.h>
#include <png.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPosterWidth = 400;
constexpr int kPosterHeight = 560;

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A poster-like PNG: a gradient, a few panels and a title bar, different for every index.
std::string drawPoster(int index)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPosterWidth, kPosterHeight);
    cairo_t* cairo = cairo_create(surface);
    double hue = (index % 17) / 17.0;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, kPosterWidth, kPosterHeight);
    cairo_pattern_add_color_stop_rgb(gradient, 0, hue, 0.3, 1 - hue);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 1 - hue, 0.8, hue);
    cairo_set_source(cairo, gradient);
    cairo_paint(cairo);
    cairo_pattern_destroy(gradient);
    for (int panel = 0; panel < 12; ++panel) {
        cairo_set_source_rgba(cairo, (panel * 37 + index) % 255 / 255.0, (panel * 91) % 255 / 255.0, 0.5, 0.6);
        cairo_arc(cairo, (panel * 53 + index * 7) % kPosterWidth, (panel * 97 + index * 3) % kPosterHeight,
            20 + panel * 6, 0, 6.3);
        cairo_fill(cairo);
    }
    cairo_set_source_rgb(cairo, 0.1, 0.1, 0.1);
    cairo_rectangle(cairo, 0, kPosterHeight - 80, kPosterWidth, 80);
    cairo_fill(cairo);
    cairo_destroy(cairo);
    std::string png;
    cairo_surface_write_to_png_stream(surface, appendBytes, &png);
    cairo_surface_destroy(surface);
    return png;
}

std::string posterUrl(int index)
{
    return "http://127.0.0.1:9/poster/" + std::to_string(index) + ".png";
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* pass, double seconds, int pictures, int width, int height)
{
    std::printf("pass=%s seconds=%.3f pictures=%d pixels=%dx%d\n", pass, seconds, pictures, width, height);
    std::fflush(stdout);
}

void pipelinePass(int posters, bool tileSized)
{
    auto& loader = kit::ImageLoader::shared();
    loader.cache().clearMemory();
    std::vector<std::shared_ptr<kit::ImageView>> views;
    int shown = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < posters; ++i) {
        auto view = kit::ImageView::make(tileSized ? kit::Rect { 0, 0, 100, 140 } : kit::Rect {});
        view->setContentMode(kit::ContentMode::AspectFill);
        loader.load(view, posterUrl(i), {}, {}, [&shown](const kit::Image&, bool succeeded) { shown += succeeded; });
        views.push_back(std::move(view));
    }
    kit::RunLoop::main().runUntil([&] { return shown == posters; }, 600);
    double seconds = secondsSince(start);
    report(tileSized ? "pipeline" : "whole", seconds, shown, views.front()->image().pixelWidth(),
        views.front()->image().pixelHeight());
}

void libpngPass(const std::vector<std::filesystem::path>& files)
{
    std::atomic<std::size_t> next { 0 };
    std::atomic<int> decoded { 0 };
    std::vector<std::unique_ptr<png_byte[]>> pixels(files.size());
    auto decode = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
            // The file in one read, and pixels not cleared before the decoder fills them, as the
            // image loader does.
            std::ifstream file(files[i], std::ios::binary | std::ios::ate);
            std::vector<char> bytes(static_cast<std::size_t>(file.tellg()));
            file.seekg(0);
            if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
                continue;
            png_image image {};
            image.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
                continue;
            image.format = PNG_FORMAT_BGRA;
            pixels[i].reset(new png_byte[PNG_IMAGE_SIZE(image)]);
            if (png_image_finish_read(&image, nullptr, pixels[i].get(), 0, nullptr))
                ++decoded;
            png_image_free(&image);
        }
    };
    auto start = std::chrono::steady_clock::now();
    {
        std::jthread first(decode);
        std::jthread second(decode);
    }
    double seconds = secondsSince(start);
    report("libpng", seconds, decoded, kPosterWidth, kPosterHeight);
}

} // namespace

int main(int argc, char** argv)
{
    int posters = bench::numberArgument(argc, argv, 1, 500, "POSTERS");
    int rounds = bench::numberArgument(argc, argv, 2, 3, "ROUNDS");
    if (posters < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: nurrivideo-poster-pipeline-bench [POSTERS] [ROUNDS]\n");
        return 2;
    }
    char folder[] = "/tmp/nv-poster-bench-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    ::setenv("NURRIVIDEO_HOME", folder, 1);
    kit::RunLoop::main().bindToCurrentThread();

    std::vector<std::filesystem::path> files;
    std::uintmax_t bytes = 0;
    for (int i = 0; i < posters; ++i) {
        std::string png = drawPoster(i);
        bytes += png.size();
        kit::ImageCache::writeDisk(posterUrl(i), { png, {} });
        files.push_back(kit::ImageCache::folder() / kit::ImageCache::fileName(posterUrl(i)));
    }
    kit::DispatchQueue::global().waitIdle();
    std::printf("posters=%d bytes=%ju\n", posters, bytes);

    // Every poster is on disk: a request would mean a miss, and fails at once.
    int requests = 0;
    kit::ImageLoader::shared().setFetch(
        [&requests](kit::HttpRequest,
            std::function<void(const kit::HttpResult&)> done) -> kit::ImageLoader::CancelFetch {
            ++requests;
            done(kit::HttpResult {});
            return {};
        });
    for (int round = 0; round < rounds; ++round) {
        pipelinePass(posters, true);
        libpngPass(files);
        pipelinePass(posters, false);
    }
    std::printf("requests=%d\n", requests);
    kit::DispatchQueue::global().waitIdle();
    std::filesystem::remove_all(folder);
    return 0;
}

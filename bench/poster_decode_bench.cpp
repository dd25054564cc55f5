// nurrivideo-poster-bench [ROUNDS]
// Decodes 500 posters of 300 × 420 (PNG, then JPEG) through kit::Image::fromData, at full size and
// for a tile of 208 × 292 pixels, against the decoders themselves (libpng's simplified API to RGBA
// at full size, libjpeg-turbo to RGBA at full size and at the tile's DCT scale) on the same bytes,
// interleaved poster by poster (theirs, ours, ours, theirs, ...) so both meet the same machine load.
// Each row prints the median of ROUNDS (5) rounds of the 500 posters and ours ÷ theirs.
// The posters are made here, once: smooth fractal shapes with grain, so they compress like photos.
#include "arguments.h"
#include "kit/ui/Image.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPosters = 500;
constexpr int kWidth = 300;
constexpr int kHeight = 420;

using Bytes = std::vector<std::uint8_t>;

// Value noise of a few octaves in three colours, and grain: a photo's smooth areas and texture.
std::vector<std::uint8_t> photoLikeRgb(unsigned seed)
{
    std::mt19937 random(seed);
    constexpr int kLattice = 33;
    std::vector<float> lattice(kLattice * kLattice * 3);
    for (auto& v : lattice)
        v = std::uniform_real_distribution<float>(0, 1)(random);
    auto noise = [&](float x, float y, int channel) {
        int xi = static_cast<int>(x), yi = static_cast<int>(y);
        float fx = x - xi, fy = y - yi;
        auto at = [&](int i, int j) { return lattice[((j % kLattice) * kLattice + (i % kLattice)) * 3 + channel]; };
        float top = at(xi, yi) * (1 - fx) + at(xi + 1, yi) * fx;
        float bottom = at(xi, yi + 1) * (1 - fx) + at(xi + 1, yi + 1) * fx;
        return top * (1 - fy) + bottom * fy;
    };
    std::normal_distribution<float> grain(0, 4);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            for (int c = 0; c < 3; ++c) {
                float value = 0, amplitude = 0.5f, frequency = 1.0f / 60;
                for (int octave = 0; octave < 4; ++octave, amplitude /= 2, frequency *= 2)
                    value += amplitude * noise(x * frequency, y * frequency, c);
                float level = std::clamp(value * 290 - 20 + grain(random), 0.0f, 255.0f);
                rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3 + c] = static_cast<std::uint8_t>(level);
            }
        }
    }
    return rgb;
}

Bytes encodePng(const std::vector<std::uint8_t>& rgb)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
    Bytes bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr))
        std::abort();
    bytes.resize(size);
    return bytes;
}

Bytes encodeJpeg(const std::vector<std::uint8_t>& rgb)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr error {};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<std::uint8_t*>(rgb.data())
            + static_cast<std::size_t>(info.next_scanline) * kWidth * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// libpng alone: the whole picture to RGBA in a buffer of its own.
bool rawPng(const Bytes& bytes)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr) != 0;
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg-turbo alone: to RGBA at `eighths` / 8 of the size (its DCT scaling).
bool rawJpeg(const Bytes& bytes, int eighths)
{
    jpeg_decompress_struct info {};
    JpegError error {};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegError*>(common->err)->jump, 1);
    };
    unsigned char* pixels = nullptr;
    if (setjmp(error.jump)) {
        std::free(pixels);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    info.scale_num = eighths;
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
    pixels = static_cast<unsigned char*>(std::malloc(stride * info.output_height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(pixels);
    return true;
}

// A poster tile of 104 × 146 points at scale 2.
constexpr int kTileWidth = 208;
constexpr int kTileHeight = 292;
// The eighth libjpeg-turbo decodes a poster at for the tile: 6/8 gives 225 × 315.
constexpr int kTileEighths = 6;

bool ours(const Bytes& bytes)
{
    return !kit::Image::fromData(bytes).isEmpty();
}

bool oursForTile(const Bytes& bytes)
{
    return !kit::Image::fromData(bytes, kTileWidth, kTileHeight).isEmpty();
}

// Seconds one decode takes; a failed decode stops the benchmark.
double timeOne(const Bytes& poster, const std::function<bool(const Bytes&)>& decode)
{
    auto start = std::chrono::steady_clock::now();
    if (!decode(poster)) {
        std::fprintf(stderr, "nurrivideo-poster-bench: a poster did not decode\n");
        std::exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Row {
    std::string name;
    const std::vector<Bytes>* posters;
    std::function<bool(const Bytes&)> theirs;
    std::function<bool(const Bytes&)> ours;
    std::vector<double> theirSeconds, ourSeconds;
};

void run(int rounds)
{
    std::vector<Bytes> pngs, jpegs;
    std::size_t pngBytes = 0, jpegBytes = 0;
    for (int i = 0; i < kPosters; ++i) {
        auto rgb = photoLikeRgb(static_cast<unsigned>(i) + 1);
        pngs.push_back(encodePng(rgb));
        jpegs.push_back(encodeJpeg(rgb));
        pngBytes += pngs.back().size();
        jpegBytes += jpegs.back().size();
    }
    std::printf("%d posters %dx%d: PNG %.0f kB, JPEG %.0f kB on average\n", kPosters, kWidth, kHeight,
        pngBytes / 1000.0 / kPosters, jpegBytes / 1000.0 / kPosters);

    kit::Image tile = kit::Image::fromData(pngs.front(), kTileWidth, kTileHeight);
    std::printf("a tile of %dx%d pixels gets a %dx%d picture\n", kTileWidth, kTileHeight, tile.pixelWidth(),
        tile.pixelHeight());

    std::vector<Row> rows;
    rows.push_back({ "PNG, full size (libpng)", &pngs, rawPng, ours, {}, {} });
    rows.push_back(
        { "JPEG, full size (libjpeg-turbo)", &jpegs, [](const Bytes& b) { return rawJpeg(b, 8); }, ours, {}, {} });
    rows.push_back({ "PNG, for a tile (libpng at full size)", &pngs, rawPng, oursForTile, {}, {} });
    rows.push_back({ "JPEG, for a tile (libjpeg-turbo at 6/8)", &jpegs,
        [](const Bytes& b) { return rawJpeg(b, kTileEighths); }, oursForTile, {}, {} });
    // Poster by poster, theirs and ours in turn (which goes first alternating), so a change of the
    // machine's load falls on both alike.
    for (int round = 0; round < rounds; ++round) {
        for (auto& row : rows) {
            double theirs = 0, ours = 0;
            for (std::size_t i = 0; i < row.posters->size(); ++i) {
                const Bytes& poster = (*row.posters)[i];
                if (i % 2) {
                    ours += timeOne(poster, row.ours);
                    theirs += timeOne(poster, row.theirs);
                } else {
                    theirs += timeOne(poster, row.theirs);
                    ours += timeOne(poster, row.ours);
                }
            }
            row.theirSeconds.push_back(theirs);
            row.ourSeconds.push_back(ours);
        }
    }
    std::printf("%-52s %10s %10s %8s\n", "500 posters, median of rounds", "theirs s", "ours s", "ratio");
    for (const auto& row : rows) {
        double theirs = median(row.theirSeconds), oursSeconds = median(row.ourSeconds);
        std::printf("%-52s %10.3f %10.3f %8.2f\n", row.name.c_str(), theirs, oursSeconds, oursSeconds / theirs);
    }
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = bench::numberArgument(argc, argv, 1, 5, "ROUNDS");
    if (rounds < 1) {
        std::fprintf(stderr, "usage: nurrivideo-poster-bench [ROUNDS]\n");
        return 2;
    }
    // Pictures are decoded away from the main thread, as the app decodes them.
    std::thread([rounds] { run(rounds); }).join();
    return 0;
}

#include "kit/ui/PictureScaler.h"

#include "kit/ui/PictureSurface.h"

#include <cairo.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kit::PictureScaler {

namespace {

// A pixel's four channels as one vector, summed together.
typedef float Channels __attribute__((vector_size(16)));

// Four channels, each at most 255.5 (their weights sum to one), rounded into four bytes.
inline void storeRounded(Channels pixel, unsigned char* out)
{
#if defined(__SSE2__)
    __m128 lanes;
    std::memcpy(&lanes, &pixel, sizeof lanes);
    const __m128i whole = _mm_cvtps_epi32(lanes);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(whole, whole), whole);
    const int packed = _mm_cvtsi128_si32(bytes);
    std::memcpy(out, &packed, 4);
#else
    for (int c = 0; c < 4; ++c)
        out[c] = static_cast<unsigned char>(std::min(pixel[c] + 0.5f, 255.0f));
#endif
}

// The source pixels under each target pixel along one side and how much of each it covers: target
// pixel i takes `span` pixels from first[i], weighted by weight[i × span ...], which sum to one.
// Every pixel takes the same number (the last ones of a short run weigh nothing), so the loops
// over them run alike; they may reach `span` - 1 pixels past the source's last.
struct Taps {
    int span { 1 };
    std::vector<int> first;
    std::vector<float> weight;
};

// Each target pixel is the average of the area it covers. Measured in units where a source pixel
// is `target` long and a target pixel `source` long, every boundary is a whole number.
Taps areaTaps(int source, int target)
{
    const std::int64_t s = source, t = target;
    Taps taps;
    // A target pixel spans s / t source pixels, and one more where its edges fall inside two.
    taps.span = static_cast<int>((s + t - 1) / t) + (s % t ? 1 : 0);
    taps.first.reserve(static_cast<std::size_t>(target));
    taps.weight.assign(static_cast<std::size_t>(target) * taps.span, 0.0f);
    for (std::int64_t i = 0; i < t; ++i) {
        const std::int64_t start = i * s, end = start + s;
        taps.first.push_back(static_cast<int>(start / t));
        float* weight = taps.weight.data() + i * taps.span;
        for (std::int64_t j = start / t; j * t < end; ++j) {
            std::int64_t covered = std::min(end, (j + 1) * t) - std::max(start, j * t);
            *weight++ = static_cast<float>(static_cast<double>(covered) / static_cast<double>(s));
        }
    }
    return taps;
}

// Each target pixel is the source between the two pixels nearest its centre.
Taps bilinearTaps(int source, int target)
{
    Taps taps;
    taps.span = 2;
    taps.first.reserve(static_cast<std::size_t>(target));
    taps.weight.reserve(static_cast<std::size_t>(target) * 2);
    for (int i = 0; i < target; ++i) {
        double centre = std::clamp((i + 0.5) * source / target - 0.5, 0.0, source - 1.0);
        int first = std::min(static_cast<int>(centre), source - 2);
        float next = static_cast<float>(centre - first);
        taps.first.push_back(first);
        taps.weight.push_back(1 - next);
        taps.weight.push_back(next);
    }
    return taps;
}

// Where the target keeps more than three quarters of the source's side, the two source pixels
// nearest each target pixel are enough (Cairo's "good" filter draws the same line); below it each
// pixel averages the area it covers.
Taps tapsFor(int source, int target)
{
    if (source > 1 && source * std::int64_t { 3 } < target * std::int64_t { 4 })
        return bilinearTaps(source, target);
    return areaTaps(source, target);
}

// One row of target pixels from the row of weighted sums under it, the four channels at once.
// Spans of a few pixels (ratios to 3) are unrolled; 0 stands for any.
template<int Span>
void averageColumns(const float* sums, const Taps& columns, int width, unsigned char* out)
{
    const int span = Span ? Span : columns.span;
    const float* weight = columns.weight.data();
    for (int x = 0; x < width; ++x, out += 4, weight += span) {
        const float* in = sums + static_cast<std::size_t>(columns.first[x]) * 4;
        Channels pixel = { 0, 0, 0, 0 };
        for (int tap = 0; tap < span; ++tap) {
            Channels channels;
            std::memcpy(&channels, in + tap * 4, sizeof channels);
            pixel += channels * weight[tap];
        }
        storeRounded(pixel, out);
    }
}

// Where each target pixel takes two neighbours (bilinear, or halving), their weights in 1/65536ths
// (256ths of 256ths; one is 65535), each four times, eight to a column; none where the taps are
// otherwise or the machine has no SSE2.
std::vector<std::uint16_t> pairWeights(const Taps& columns)
{
    std::vector<std::uint16_t> pairs;
#if defined(__SSE2__)
    if (columns.span != 2)
        return pairs;
    pairs.reserve(columns.weight.size() * 4);
    for (std::size_t i = 0; i < columns.weight.size(); i += 2) {
        const long first = std::lround(columns.weight[i] * 256);
        pairs.insert(pairs.end(), 4, static_cast<std::uint16_t>(std::min(first * 256, 65535L)));
        pairs.insert(pairs.end(), 4, static_cast<std::uint16_t>(std::min((256 - first) * 256, 65535L)));
    }
#else
    (void)columns;
#endif
    return pairs;
}

// One row of target pixels from two neighbouring sums each (8.8 fixed point), both pixels' eight
// channels in one instruction. The two products add up to at most 65,280 + 128, within 16 bits.
void averageColumnPairs(const std::uint16_t* sums, const Taps& columns, const std::vector<std::uint16_t>& pairs,
    int width, unsigned char* out)
{
#if defined(__SSE2__)
    const __m128i half = _mm_set1_epi16(128);
    for (int x = 0; x < width; ++x, out += 4) {
        __m128i neighbours, weights;
        std::memcpy(&neighbours, sums + static_cast<std::size_t>(columns.first[x]) * 4, sizeof neighbours);
        std::memcpy(&weights, pairs.data() + static_cast<std::size_t>(x) * 8, sizeof weights);
        const __m128i products = _mm_mulhi_epu16(neighbours, weights);
        const __m128i sum = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(products, _mm_srli_si128(products, 8)), half),
            8);
        const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(sum, sum));
        std::memcpy(out, &packed, 4);
    }
#else
    (void)sums, (void)columns, (void)pairs, (void)width, (void)out;
#endif
}

} // namespace

PixelSize coverSize(int width, int height, int coverWidth, int coverHeight)
{
    if (coverWidth <= 0 || coverHeight <= 0)
        return { width, height };
    // The side the cover is wider on decides; the other follows, rounded up so it still covers.
    auto w = static_cast<std::int64_t>(width), h = static_cast<std::int64_t>(height);
    if (coverWidth * h >= coverHeight * w) {
        if (coverWidth >= width)
            return { width, height };
        return { coverWidth, static_cast<int>((h * coverWidth + w - 1) / w) };
    }
    if (coverHeight >= height)
        return { width, height };
    return { static_cast<int>((w * coverHeight + h - 1) / h), coverHeight };
}

cairo_surface_t* scaledDown(cairo_surface_t* source, PixelSize size)
{
    int sourceWidth = cairo_image_surface_get_width(source), sourceHeight = cairo_image_surface_get_height(source);
    if (size.width <= 0 || size.height <= 0 || size.width > sourceWidth || size.height > sourceHeight)
        return nullptr;
    cairo_surface_t* target = newPictureSurface(size.width, size.height);
    if (!target)
        return nullptr;
    cairo_surface_flush(source);
    const unsigned char* from = cairo_image_surface_get_data(source);
    const int fromStride = cairo_image_surface_get_stride(source);
    unsigned char* to = cairo_image_surface_get_data(target);
    const int toStride = cairo_image_surface_get_stride(target);
    const Taps rows = tapsFor(sourceHeight, size.height);
    Taps columns = tapsFor(sourceWidth, size.width);
    const std::vector<std::uint16_t> pairs = pairWeights(columns);
    // The columns take sums of rows in 1/256ths.
    for (auto& weight : columns.weight)
        weight /= 256;
    const auto channels = static_cast<std::size_t>(sourceWidth) * 4;
    std::vector<std::uint16_t> rowSums(channels);
    // Room for the columns a short run reaches past the last, with nothing in them.
    std::vector<float> sums(channels + static_cast<std::size_t>(columns.span) * 4);
    for (int y = 0; y < size.height; ++y) {
        // The source rows under this row, weighted in 1/256ths (255 × 256 fits 16 bits, eight
        // channels to an instruction); premultiplied channels average correctly.
        std::uint16_t* __restrict rowSum = rowSums.data();
        std::fill(rowSum, rowSum + channels, 0);
        float covered = 0;
        for (int tap = 0; tap < rows.span && rows.first[y] + tap < sourceHeight; ++tap) {
            // Rounded where the covered part ends, so the 256ths of a row add up to 256.
            const float weight = rows.weight[static_cast<std::size_t>(y) * rows.span + tap];
            const auto fixed = static_cast<std::uint16_t>(
                std::lround((covered + weight) * 256) - std::lround(covered * 256));
            covered += weight;
            if (!fixed)
                continue;
            const unsigned char* __restrict pixels = from + static_cast<std::size_t>(rows.first[y] + tap) * fromStride;
            for (std::size_t i = 0; i < channels; ++i)
                rowSum[i] = static_cast<std::uint16_t>(rowSum[i] + fixed * pixels[i]);
        }
        unsigned char* out = to + static_cast<std::size_t>(y) * toStride;
        if (!pairs.empty()) {
            averageColumnPairs(rowSum, columns, pairs, size.width, out);
            continue;
        }
        float* sum = sums.data();
        for (std::size_t i = 0; i < channels; ++i)
            sum[i] = rowSum[i];
        switch (columns.span) {
        case 2:
            averageColumns<2>(sum, columns, size.width, out);
            break;
        case 3:
            averageColumns<3>(sum, columns, size.width, out);
            break;
        case 4:
            averageColumns<4>(sum, columns, size.width, out);
            break;
        default:
            averageColumns<0>(sum, columns, size.width, out);
        }
    }
    cairo_surface_mark_dirty(target);
    return target;
}

} // namespace kit::PictureScaler

#include "kit/media/Rotator.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <optional>
#include <utility>

namespace kit {

namespace {

// Shown rows in a band of a turn element by element.
constexpr int kTile = 32;
// Rows start on 64-byte boundaries, for swscale's and the renderers' vector code.
constexpr int kRowAlignment = 64;

bool sameComponents(const AVPixFmtDescriptor& a, const AVPixFmtDescriptor& b)
{
    if (a.nb_components != b.nb_components || a.flags != b.flags)
        return false;
    for (int i = 0; i < a.nb_components; ++i) {
        const AVComponentDescriptor& x = a.comp[i];
        const AVComponentDescriptor& y = b.comp[i];
        if (x.plane != y.plane || x.step != y.step || x.offset != y.offset || x.shift != y.shift || x.depth != y.depth)
            return false;
    }
    return true;
}

// The format of a picture of `format` once turned: its own, or after a quarter turn of chroma
// subsampled along one side only, the twin subsampled along the other, whose chroma planes are the
// stored ones turned (4:2:2 turns into 4:4:0, no sample lost or made up). None when there is no
// such twin.
AVPixelFormat turnedFormat(AVPixelFormat format, bool swapsSides)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    if (!descriptor || !swapsSides || descriptor->log2_chroma_w == descriptor->log2_chroma_h)
        return format;
    for (const AVPixFmtDescriptor* twin = av_pix_fmt_desc_next(nullptr); twin; twin = av_pix_fmt_desc_next(twin)) {
        if (twin->log2_chroma_w == descriptor->log2_chroma_h && twin->log2_chroma_h == descriptor->log2_chroma_w
            && sameComponents(*twin, *descriptor))
            return av_pix_fmt_desc_get_id(twin);
    }
    return AV_PIX_FMT_NONE;
}

// The bytes of one element of each plane (a sample, the U and V that NV12 keeps together, or a
// packed pixel); none for a format whose planes are not grids of whole elements, or whose chroma
// a quarter turn would give a shape no format has.
std::optional<std::array<int, 4>> elementSizes(int format, bool swapsSides)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    if (!descriptor
        || (descriptor->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL)))
        return std::nullopt;
    bool subsampled = descriptor->log2_chroma_w || descriptor->log2_chroma_h;
    if ((subsampled && !(descriptor->flags & AV_PIX_FMT_FLAG_PLANAR))
        || turnedFormat(static_cast<AVPixelFormat>(format), swapsSides) == AV_PIX_FMT_NONE)
        return std::nullopt;
    std::array<int, 4> sizes {};
    for (int i = 0; i < descriptor->nb_components; ++i) {
        int& size = sizes.at(descriptor->comp[i].plane);
        if (size && size != descriptor->comp[i].step)
            return std::nullopt;
        size = descriptor->comp[i].step;
    }
    return sizes;
}

// Transposes an 8 × 8 block of bytes: row i of `from` (rows `fromPitch` apart) becomes column i
// of `to` (rows `toPitch` apart).
void transposeBlock(const std::uint8_t* from, std::ptrdiff_t fromPitch, std::uint8_t* to, std::ptrdiff_t toPitch)
{
    auto row = [&](int i) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i * fromPitch)); };
    // Pairs, then fours, then eights of rows interleaved: each half of a result is one column.
    __m128i pair01 = _mm_unpacklo_epi8(row(0), row(1));
    __m128i pair23 = _mm_unpacklo_epi8(row(2), row(3));
    __m128i pair45 = _mm_unpacklo_epi8(row(4), row(5));
    __m128i pair67 = _mm_unpacklo_epi8(row(6), row(7));
    __m128i low0123 = _mm_unpacklo_epi16(pair01, pair23);
    __m128i high0123 = _mm_unpackhi_epi16(pair01, pair23);
    __m128i low4567 = _mm_unpacklo_epi16(pair45, pair67);
    __m128i high4567 = _mm_unpackhi_epi16(pair45, pair67);
    // Columns 2i and 2i + 1.
    auto store = [&](int i, __m128i columns) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 2 * i * toPitch), columns);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + (2 * i + 1) * toPitch), _mm_unpackhi_epi64(columns, columns));
    };
    store(0, _mm_unpacklo_epi32(low0123, low4567));
    store(1, _mm_unpackhi_epi32(low0123, low4567));
    store(2, _mm_unpacklo_epi32(high0123, high4567));
    store(3, _mm_unpackhi_epi32(high0123, high4567));
}

// Shown elements [left, right) × [top, bottom).
struct Area {
    int left { 0 };
    int right { 0 };
    int top { 0 };
    int bottom { 0 };
};

// Writes the shown elements of `area`, each read where the walk from `stored` leads, a shown column at a time within
// bands of kTile rows (a quarter turn reads each stored row in order then, and the rows written stay in the cache).
template<int Size>
void copyElements(const std::uint8_t* stored, Orientation::Walk walk, std::uint8_t* shown, int pitch, Area area)
{
    for (int band = area.top; band < area.bottom; band += kTile) {
        int end = std::min(band + kTile, area.bottom);
        for (int x = area.left; x < area.right; ++x) {
            const std::uint8_t* from = stored + walk.start + x * walk.alongRow + band * walk.downColumn;
            std::uint8_t* to = shown + static_cast<std::ptrdiff_t>(band) * pitch + x * Size;
            for (int y = band; y < end; ++y, from += walk.downColumn, to += pitch)
                std::memcpy(to, from, Size);
        }
    }
}

// A quarter turn of bytes (I420's planes), in 8 × 8 blocks: a shown column of a block is a run of
// 8 bytes of a stored row, read forwards or backwards. The edges left over go element by element.
void quarterTurnBytes(const std::uint8_t* stored, Orientation::Walk walk, std::uint8_t* shown, int pitch, int width,
    int height)
{
    int blockWidth = width / 8 * 8;
    int blockHeight = height / 8 * 8;
    bool backwards = walk.downColumn < 0;
    for (int left = 0; left < blockWidth; left += 8) {
        for (int top = 0; top < blockHeight; top += 8) {
            const std::uint8_t* from = stored + walk.start + left * walk.alongRow + top * walk.downColumn;
            std::uint8_t* to = shown + static_cast<std::ptrdiff_t>(top) * pitch + left;
            if (backwards)
                transposeBlock(from - 7, walk.alongRow, to + static_cast<std::ptrdiff_t>(7) * pitch, -pitch);
            else
                transposeBlock(from, walk.alongRow, to, pitch);
        }
    }
    copyElements<1>(stored, walk, shown, pitch, { .left = blockWidth, .right = width, .top = 0, .bottom = height });
    copyElements<1>(stored, walk, shown, pitch,
        { .left = 0, .right = blockWidth, .top = blockHeight, .bottom = height });
}

// Writes `width` × `height` shown elements, each read where the walk from `stored` leads.
template<int Size>
void copyTurned(const std::uint8_t* stored, Orientation::Walk walk, std::uint8_t* shown, int pitch, int width,
    int height)
{
    if (std::abs(walk.alongRow) == Size) {
        // Shown rows are stored rows, in their order or mirrored; they are read in stored order,
        // forwards (a mirrored row is written backwards), where the prefetcher follows best.
        bool upwards = walk.downColumn < 0;
        for (int i = 0; i < height; ++i) {
            int y = upwards ? height - 1 - i : i;
            const std::uint8_t* from = stored + walk.start + y * walk.downColumn;
            std::uint8_t* to = shown + static_cast<std::ptrdiff_t>(y) * pitch;
            if (walk.alongRow > 0) {
                std::memcpy(to, from, static_cast<std::size_t>(width) * Size);
                continue;
            }
            from -= static_cast<std::ptrdiff_t>(width - 1) * Size;
            to += static_cast<std::ptrdiff_t>(width - 1) * Size;
            for (int x = 0; x < width; ++x, from += Size, to -= Size)
                std::memcpy(to, from, Size);
        }
    } else if (Size == 1) {
        quarterTurnBytes(stored, walk, shown, pitch, width, height);
    } else {
        copyElements<Size>(stored, walk, shown, pitch, { .left = 0, .right = width, .top = 0, .bottom = height });
    }
}

using CopyTurned = void (*)(const std::uint8_t*, Orientation::Walk, std::uint8_t*, int, int, int);

// The copy for elements of `size` bytes (as pixel formats have them); null for another size.
CopyTurned copyFor(int size)
{
    const std::array<std::pair<int, CopyTurned>, 6> copies { { { 1, &copyTurned<1> }, { 2, &copyTurned<2> },
        { 3, &copyTurned<3> }, { 4, &copyTurned<4> }, { 6, &copyTurned<6> }, { 8, &copyTurned<8> } } };
    auto found = std::find_if(copies.begin(), copies.end(), [&](const auto& copy) { return copy.first == size; });
    return found != copies.end() ? found->second : nullptr;
}

// Whether every plane of `format` is a grid of elements the rotator copies, in a turn that swaps
// the sides or not.
bool turnable(int format, bool swapsSides)
{
    auto sizes = elementSizes(format, swapsSides);
    return sizes && std::all_of(sizes->begin(), sizes->end(), [](int size) { return size == 0 || copyFor(size); });
}

// The format a picture the rotator cannot turn as it is goes to first: of the formats it can turn
// and swscale can write, the one that loses least of the picture, as FFmpeg's filters pick the
// format their turn takes (packed 4:2:2 becomes planar). None when swscale cannot read it.
AVPixelFormat turnableFormat(AVPixelFormat format, bool swapsSides)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    if (!descriptor || !sws_isSupportedInput(format))
        return AV_PIX_FMT_NONE;
    bool alpha = descriptor->flags & AV_PIX_FMT_FLAG_ALPHA;
    AVPixelFormat best = AV_PIX_FMT_NONE;
    for (const AVPixFmtDescriptor* candidate = av_pix_fmt_desc_next(nullptr); candidate;
         candidate = av_pix_fmt_desc_next(candidate)) {
        AVPixelFormat id = av_pix_fmt_desc_get_id(candidate);
        if (sws_isSupportedOutput(id) && turnable(id, swapsSides))
            best = av_find_best_pix_fmt_of_2(best, id, format, alpha, nullptr);
    }
    return best;
}

// Where each plane of a turned picture goes; one buffer holds them all.
struct Plane {
    // Stored, in elements.
    int width { 0 };
    int height { 0 };
    int elementSize { 0 };
    CopyTurned copy { nullptr };
    // Shown, in bytes.
    int pitch { 0 };
    int offset { 0 };
};
struct Layout {
    std::array<Plane, 4> planes {};
    int count { 0 };
    int size { 0 };
};

// None when the rotator cannot turn the picture's format so.
std::optional<Layout> layoutOf(const AVFrame& picture, bool swapsSides)
{
    auto sizes = elementSizes(picture.format, swapsSides);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
    if (!sizes || !descriptor)
        return std::nullopt;
    Layout layout;
    layout.count = av_pix_fmt_count_planes(static_cast<AVPixelFormat>(picture.format));
    for (int i = 0; i < layout.count; ++i) {
        bool chroma = i == 1 || i == 2;
        Plane& plane = layout.planes.at(i);
        plane.width = chroma ? AV_CEIL_RSHIFT(picture.width, descriptor->log2_chroma_w) : picture.width;
        plane.height = chroma ? AV_CEIL_RSHIFT(picture.height, descriptor->log2_chroma_h) : picture.height;
        plane.elementSize = sizes->at(i);
        plane.copy = copyFor(plane.elementSize);
        if (!plane.copy)
            return std::nullopt;
        plane.pitch = FFALIGN((swapsSides ? plane.height : plane.width) * plane.elementSize, kRowAlignment);
        plane.offset = layout.size;
        layout.size += plane.pitch * (swapsSides ? plane.width : plane.height);
    }
    // Readers' vector code (swscale's, a renderer's) reads whole blocks, past the last row too.
    layout.size += AV_INPUT_BUFFER_PADDING_SIZE;
    return layout;
}

} // namespace

Rotator::Rotator(Orientation orientation)
    : m_orientation(orientation)
{
}

Rotator::~Rotator()
{
    // Buffers still held by frames keep the pool until they come back.
    av_buffer_pool_uninit(&m_pool);
}

AVBufferRef* Rotator::buffer(int size)
{
    if (!m_pool || m_poolSize != size) {
        av_buffer_pool_uninit(&m_pool);
        m_pool = av_buffer_pool_init(static_cast<std::size_t>(size), nullptr);
        m_poolSize = size;
    }
    return m_pool ? av_buffer_pool_get(m_pool) : nullptr;
}

bool Rotator::canTurn(int format, Orientation orientation)
{
    bool swaps = orientation.swapsSides();
    return orientation.isUpright() || turnable(format, swaps)
        || turnableFormat(static_cast<AVPixelFormat>(format), swaps) != AV_PIX_FMT_NONE;
}

// The picture itself, or converted to a format the turn takes; null when neither can be turned.
const AVFrame* Rotator::turnableSource(const AVFrame& picture)
{
    bool swaps = m_orientation.swapsSides();
    if (turnable(picture.format, swaps))
        return &picture;
    if (m_convertedFrom != picture.format) {
        m_convertedFrom = static_cast<AVPixelFormat>(picture.format);
        m_convertedTo = turnableFormat(m_convertedFrom, swaps);
    }
    return m_convertedTo != AV_PIX_FMT_NONE ? m_converter.convert(picture, m_convertedTo) : nullptr;
}

ffmpeg::FramePtr Rotator::rotate(const AVFrame& picture)
{
    if (m_orientation.isUpright() || picture.width <= 0 || picture.height <= 0)
        return nullptr;
    const AVFrame* source = turnableSource(picture);
    if (!source)
        return nullptr;
    bool swaps = m_orientation.swapsSides();
    auto layout = layoutOf(*source, swaps);
    auto turned = ffmpeg::makeFrame();
    if (!layout || !turned || av_frame_copy_props(turned.get(), &picture) < 0)
        return nullptr;
    turned->buf[0] = buffer(layout->size);
    if (!turned->buf[0])
        return nullptr;
    turned->format = turnedFormat(static_cast<AVPixelFormat>(source->format), swaps);
    turned->width = swaps ? picture.height : picture.width;
    turned->height = swaps ? picture.width : picture.height;
    if (swaps && picture.sample_aspect_ratio.num > 0)
        turned->sample_aspect_ratio = av_inv_q(picture.sample_aspect_ratio);
    turned->extended_data = turned->data;
    for (int i = 0; i < layout->count; ++i) {
        const Plane& plane = layout->planes.at(i);
        turned->data[i] = turned->buf[0]->data + plane.offset;
        turned->linesize[i] = plane.pitch;
        plane.copy(source->data[i],
            m_orientation.walk(plane.width, plane.height, plane.elementSize, source->linesize[i]), turned->data[i],
            plane.pitch, swaps ? plane.height : plane.width, swaps ? plane.width : plane.height);
    }
    return turned;
}

} // namespace kit

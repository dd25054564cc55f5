/*
 * Makes and holds decoded pictures as Cairo ARGB32 surfaces. Every copy of an Image shares one
 * immutable Pixels record through a shared_ptr, which owns the surface and destroys it with the
 * last copy; name, cap insets and the resizable flag belong to each Image. Loading goes through
 * decode(), which checks the picture's declared size against the budget before any pixels are
 * made, then, when asked, holds one of two decode slots while PictureDecoder fills a surface and
 * PictureScaler shrinks it. Named pictures skip the slot and are cached by name under a mutex,
 * failures included.
 */
#include "kit/ui/Image.h"

#include "kit/base/MainThread.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/ui/PictureDecoder.h"
#include "kit/ui/PictureScaler.h"
#include "kit/ui/Resources.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <semaphore>
#include <vector>

namespace kit {

namespace {

// Pictures larger than this on a side are refused rather than decoded.
constexpr int kMaximumPixelSide = 16384;
// A picture whose decoded pixels would pass this is refused before it is decoded: a small file
// may declare a picture of gigabytes.
constexpr std::size_t kMaximumDecodedBytes = 64u << 20;
// Decodes at once: each holds the decoder's buffer and the surface, up to twice the budget.
std::counting_semaphore<2> s_decodeSlots(2);

// Sides are multiplied as size_t, so 16384 × 16384 × 4 (1 GiB) is computed without int overflow
// and refused, while 4096 × 4096 × 4 is exactly 64 MiB and passes.
bool fitsDecodeBudget(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaximumPixelSide && height <= kMaximumPixelSide
        && static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 <= kMaximumDecodedBytes;
}

// The named pictures loaded so far. Any thread loads them, also while the process ends.
struct NamedImages {
    std::mutex mutex;
    std::map<std::string, Image, std::less<>> byName;
};

NamedImages& namedImages()
{
    // A function-local static, built on first use by whichever thread asks first.
    static NeverDestroyed<NamedImages> named;
    return *named;
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

} // namespace

// Holds one reference to the surface, released in its destructor; copying is deleted, so the
// record is shared only through shared_ptr.
struct Image::Pixels {
    cairo_surface_t* surface { nullptr };
    double scale { 1 };

    Pixels(cairo_surface_t* s, double sc)
        : surface(s)
        , scale(sc)
    {
    }
    ~Pixels() { cairo_surface_destroy(surface); }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
};

Image Image::named(std::string_view name)
{
    auto& named = namedImages();
    // The lock stays held through the load, so two threads asking for one name decode it once;
    // other named loads wait meanwhile.
    std::lock_guard lock(named.mutex);
    if (auto it = named.byName.find(name); it != named.byName.end())
        return it->second;
    auto folder = Resources::imagesFolder();
    std::string base(name);
    Image image;
    // A name that could climb out of the folder is no picture of ours.
    if (!base.empty() && base.find('/') == std::string::npos && base != "." && base != "..") {
        // Passing false takes no decode slot, so a load on the main thread never waits behind
        // background decodes. The @2x file is tried first, at scale 2.
        image = load(folder / (base + "@2x.png"), 2, false);
        if (image.isEmpty())
            image = load(folder / (base + ".png"), 1, false);
    }
    // A failed load is cached too, carrying its name, so a missing picture is looked up once.
    image.m_name = base;
    named.byName.emplace(base, image);
    return image;
}

Image Image::solidColor(const Color& color, Size size)
{
    // Point sizes round up: 10.2 × 3 points gives an 11 × 3 pixel surface at scale 1.
    int width = static_cast<int>(std::ceil(size.width));
    int height = static_cast<int>(std::ceil(size.height));
    if (width <= 0 || height <= 0 || width > kMaximumPixelSide || height > kMaximumPixelSide)
        return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    // SOURCE replaces the new surface's pixels with the colour, its alpha included, rather than
    // blending over them.
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cairo, color.red(), color.green(), color.blue(), color.alpha());
    cairo_paint(cairo);
    cairo_destroy(cairo);
    Image image;
    image.m_pixels = std::make_shared<Pixels>(surface, 1);
    return image;
}

Image::DecodeSlot::DecodeSlot()
{
    // Blocks until one of the two slots is free.
    s_decodeSlots.acquire();
}

Image::DecodeSlot::~DecodeSlot()
{
    s_decodeSlots.release();
}

Image Image::fromData(std::span<const std::uint8_t> bytes)
{
    KIT_ASSERT_NOT_MAIN_THREAD();
    return decode(bytes, 0, 0, true);
}

Image Image::fromData(std::span<const std::uint8_t> bytes, int coverWidth, int coverHeight)
{
    KIT_ASSERT_NOT_MAIN_THREAD();
    return decode(bytes, coverWidth, coverHeight, true);
}

Image Image::decode(std::span<const std::uint8_t> bytes, int coverWidth, int coverHeight, bool inSlot)
{
    // The header is read and the size judged before a slot is taken, so refused or unreadable
    // pictures never wait.
    auto decoder = PictureDecoder::open(bytes);
    if (!decoder || !fitsDecodeBudget(decoder->width(), decoder->height()))
        return {};
    std::optional<DecodeSlot> slot;
    if (inSlot)
        slot.emplace();
    // A decoder may return more pixels than asked (JPEG shrinks only by eighths), so a larger
    // result is scaled down once below.
    auto size = PictureScaler::coverSize(decoder->width(), decoder->height(), coverWidth, coverHeight);
    cairo_surface_t* surface = decoder->decode(size.width, size.height);
    if (!surface)
        return {};
    if (cairo_image_surface_get_width(surface) > size.width || cairo_image_surface_get_height(surface) > size.height) {
        cairo_surface_t* scaled = PictureScaler::scaledDown(surface, size);
        // The full-size surface is released whether or not scaling worked.
        cairo_surface_destroy(surface);
        if (!scaled)
            return {};
        surface = scaled;
    }
    Image image;
    image.m_pixels = std::make_shared<Pixels>(surface, 1);
    return image;
}

Image Image::fromFile(const std::filesystem::path& path, double scale)
{
    KIT_ASSERT_NOT_MAIN_THREAD();
    return load(path, scale, true);
}

Image Image::load(const std::filesystem::path& path, double scale, bool inSlot)
{
    auto bytes = readFile(path);
    Image image = decode(bytes, 0, 0, inSlot);
    // A new Pixels takes its own reference to the surface, because the first record destroys its
    // reference when released. A scale of zero or less leaves the image at 1.
    if (!image.isEmpty() && scale > 0)
        image.m_pixels = std::make_shared<Pixels>(cairo_surface_reference(image.surface()), scale);
    return image;
}

Image Image::fromPixels(int width, int height, int stride, std::span<const std::uint8_t> pixels, double scale)
{
    if (width <= 0 || height <= 0 || width > kMaximumPixelSide || height > kMaximumPixelSide || scale <= 0)
        return {};
    // `stride` is in bytes and rows may be padded: width 10 needs a stride of at least 40, and 5
    // rows at stride 40 need at least 200 bytes.
    if (stride < width * 4 || pixels.size() < static_cast<size_t>(stride) * height)
        return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo requires a flush before its data is written directly and mark_dirty afterwards.
    cairo_surface_flush(surface);
    unsigned char* destination = cairo_image_surface_get_data(surface);
    int destinationStride = cairo_image_surface_get_stride(surface);
    // Copied row by row because Cairo's stride may differ from the caller's; each row copies only
    // width × 4 bytes.
    for (int y = 0; y < height; ++y)
        std::memcpy(destination + static_cast<size_t>(y) * destinationStride,
            pixels.data() + static_cast<size_t>(y) * stride, static_cast<size_t>(width) * 4);
    cairo_surface_mark_dirty(surface);
    Image image;
    image.m_pixels = std::make_shared<Pixels>(surface, scale);
    return image;
}

Size Image::size() const
{
    if (!m_pixels)
        return {};
    // 200 × 100 pixels at scale 2 measure 100 × 50 points.
    return { pixelWidth() / m_pixels->scale, pixelHeight() / m_pixels->scale };
}

double Image::scale() const
{
    return m_pixels ? m_pixels->scale : 1;
}

int Image::pixelWidth() const
{
    return m_pixels ? cairo_image_surface_get_width(m_pixels->surface) : 0;
}

int Image::pixelHeight() const
{
    return m_pixels ? cairo_image_surface_get_height(m_pixels->surface) : 0;
}

Image Image::resizable(const EdgeInsets& capInsets) const
{
    Image image = *this;
    image.m_capInsets = capInsets;
    image.m_resizable = true;
    return image;
}

cairo_surface_t* Image::surface() const
{
    return m_pixels ? m_pixels->surface : nullptr;
}

bool operator==(const Image& a, const Image& b)
{
    // Pixels are compared by pointer, so two images decoded separately from the same bytes are
    // unequal.
    return a.m_pixels == b.m_pixels && a.m_name == b.m_name && a.m_capInsets == b.m_capInsets
        && a.m_resizable == b.m_resizable;
}

} // namespace kit

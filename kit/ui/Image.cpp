#include "kit/ui/Image.h"

#include "kit/base/MainThread.h"
#include "kit/ui/Resources.h"

#include <cairo.h>
#include <stb/stb_image.h>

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

bool fitsDecodeBudget(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaximumPixelSide && height <= kMaximumPixelSide
        && static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 <= kMaximumDecodedBytes;
}

std::mutex s_namedMutex;
std::map<std::string, Image, std::less<>> s_named;

std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

} // namespace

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
    std::lock_guard lock(s_namedMutex);
    if (auto it = s_named.find(name); it != s_named.end())
        return it->second;
    auto folder = Resources::imagesFolder();
    std::string base(name);
    Image image;
    // A name that could climb out of the folder is no picture of ours.
    if (!base.empty() && base.find('/') == std::string::npos && base != "." && base != "..") {
        image = load(folder / (base + "@2x.png"), 2, false);
        if (image.isEmpty())
            image = load(folder / (base + ".png"), 1, false);
    }
    image.m_name = base;
    s_named.emplace(base, image);
    return image;
}

Image Image::solidColor(const Color& color, Size size)
{
    int width = static_cast<int>(std::ceil(size.width));
    int height = static_cast<int>(std::ceil(size.height));
    if (width <= 0 || height <= 0 || width > kMaximumPixelSide || height > kMaximumPixelSide)
        return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cairo, color.red(), color.green(), color.blue(), color.alpha());
    cairo_paint(cairo);
    cairo_destroy(cairo);
    Image image;
    image.m_pixels = std::make_shared<Pixels>(surface, 1);
    return image;
}

Image::DecodeSlot::DecodeSlot() { s_decodeSlots.acquire(); }

Image::DecodeSlot::~DecodeSlot() { s_decodeSlots.release(); }

Image Image::fromData(std::span<const std::uint8_t> bytes)
{
    KIT_ASSERT_NOT_MAIN_THREAD();
    return decode(bytes, true);
}

Image Image::decode(std::span<const std::uint8_t> bytes, bool inSlot)
{
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX))
        return {};
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels))
        return {};
    if (!fitsDecodeBudget(width, height))
        return {};
    std::optional<DecodeSlot> slot;
    if (inSlot)
        slot.emplace();
    stbi_uc* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!rgba)
        return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        stbi_image_free(rgba);
        cairo_surface_destroy(surface);
        return {};
    }
    cairo_surface_flush(surface);
    unsigned char* destination = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(destination + static_cast<size_t>(y) * stride);
        const stbi_uc* source = rgba + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, source += 4) {
            std::uint32_t alpha = source[3];
            auto premultiply = [alpha](std::uint32_t c) { return (c * alpha + 127) / 255; };
            row[x] = alpha << 24 | premultiply(source[0]) << 16 | premultiply(source[1]) << 8 | premultiply(source[2]);
        }
    }
    stbi_image_free(rgba);
    cairo_surface_mark_dirty(surface);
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
    Image image = decode(bytes, inSlot);
    if (!image.isEmpty() && scale > 0)
        image.m_pixels = std::make_shared<Pixels>(cairo_surface_reference(image.surface()), scale);
    return image;
}

Image Image::fromPixels(int width, int height, int stride, std::span<const std::uint8_t> pixels, double scale)
{
    if (width <= 0 || height <= 0 || width > kMaximumPixelSide || height > kMaximumPixelSide || scale <= 0)
        return {};
    if (stride < width * 4 || pixels.size() < static_cast<size_t>(stride) * height)
        return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    unsigned char* destination = cairo_image_surface_get_data(surface);
    int destinationStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        std::memcpy(destination + static_cast<size_t>(y) * destinationStride, pixels.data() + static_cast<size_t>(y) * stride,
            static_cast<size_t>(width) * 4);
    cairo_surface_mark_dirty(surface);
    Image image;
    image.m_pixels = std::make_shared<Pixels>(surface, scale);
    return image;
}

Size Image::size() const
{
    if (!m_pixels)
        return {};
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
    return a.m_pixels == b.m_pixels && a.m_name == b.m_name && a.m_capInsets == b.m_capInsets
        && a.m_resizable == b.m_resizable;
}

} // namespace kit

namespace kit {

// Decodes the whole picture, then draws it once onto a surface of the cover's size.
Image Image::fromData(std::span<const std::uint8_t> bytes, int coverWidth, int coverHeight)
{
    Image full = fromData(bytes);
    if (full.isEmpty() || coverWidth <= 0 || coverHeight <= 0)
        return full;
    double factor = std::max(static_cast<double>(coverWidth) / full.pixelWidth(), static_cast<double>(coverHeight) / full.pixelHeight());
    if (factor >= 1)
        return full;
    int width = std::max(1, static_cast<int>(std::ceil(full.pixelWidth() * factor - 1e-9)));
    int height = std::max(1, static_cast<int>(std::ceil(full.pixelHeight() * factor - 1e-9)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    cairo_scale(cairo, static_cast<double>(width) / full.pixelWidth(), static_cast<double>(height) / full.pixelHeight());
    cairo_set_source_surface(cairo, full.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    Image image;
    image.m_pixels = std::make_shared<Pixels>(surface, 1);
    return image;
}

} // namespace kit

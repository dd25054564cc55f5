#include "kit/ui/PictureDecoder.h"
#include "kit/ui/PictureSurface.h"

#include <cairo.h>
#include <png.h>

#include <bit>
#include <climits>

namespace kit {

namespace {

// Cairo's ARGB32 is a native-endian 32-bit word: B, G, R, A in memory on a little-endian machine.
constexpr png_uint_32 kCairoOrder = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

// libpng's simplified reader: every kind of PNG (grey, palette, tRNS, 16 bits, interlaced) comes
// out as 8-bit straight alpha in Cairo's byte order, with libpng's own error handling (no longjmp
// reaches this code) and its own bounds on the bytes it reads.
class PngDecoder final : public PictureDecoder {
public:
    // libpng keeps the address of the png_image it reads with: it lives in the decoder, never copied.
    static std::unique_ptr<PictureDecoder> open(std::span<const std::uint8_t> bytes)
    {
        std::unique_ptr<PngDecoder> decoder(new PngDecoder);
        png_image& image = decoder->m_image;
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) || image.width > INT_MAX
            || image.height > INT_MAX)
            return nullptr;
        // 16-bit samples without a gamma of their own are sRGB like 8-bit ones (as browsers take
        // them), not linear light, libpng's default. Read when the pixels are, so set after the header.
        image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
        decoder->setSize(static_cast<int>(image.width), static_cast<int>(image.height));
        return decoder;
    }
    ~PngDecoder() override { png_image_free(&m_image); }

    cairo_surface_t* decode(int, int) override
    {
        bool hasAlpha = m_image.format & PNG_FORMAT_FLAG_ALPHA;
        m_image.format = kCairoOrder;
        cairo_surface_t* surface = newPictureSurface(width(), height());
        if (!surface)
            return nullptr;
        if (!png_image_finish_read(&m_image, nullptr, cairo_image_surface_get_data(surface),
                cairo_image_surface_get_stride(surface), nullptr)) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        if (hasAlpha)
            premultiply(surface);
        cairo_surface_mark_dirty(surface);
        return surface;
    }

private:
    PngDecoder() = default;

    png_image m_image {};
};

} // namespace

std::unique_ptr<PictureDecoder> PictureDecoder::openPng(std::span<const std::uint8_t> bytes)
{
    return PngDecoder::open(bytes);
}

} // namespace kit

/*
 * Decodes GIF bytes with stb_image. openGif reads only the header to learn the size and keeps a
 * view of the bytes. decode later decodes the first frame to RGBA, packs it into a new picture
 * surface of that size and premultiplies it.
 */
#include "kit/ui/PictureDecoder.h"
#include "kit/ui/PictureSurface.h"

#include <cairo.h>

#include <cstring>

// stb_image compiled here with its GIF reader only, private to this file: no other of its readers
// can be reached from outside bytes.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace kit {

namespace {

// The first frame, as stb_image decodes it to RGBA.
class GifDecoder final : public PictureDecoder {
public:
    // Only a view of the bytes is kept, so the caller's buffer must outlive the decoder.
    GifDecoder(std::span<const std::uint8_t> bytes, int width, int height)
        : m_bytes(bytes)
    {
        setSize(width, height);
    }

    // The requested size is ignored; the whole picture is decoded at its own size.
    cairo_surface_t* decode(int, int) override
    {
        int width = 0, height = 0, channels = 0;
        stbi_uc* rgba = stbi_load_from_memory(m_bytes.data(), static_cast<int>(m_bytes.size()), &width, &height,
            &channels, 4);
        if (!rgba)
            return nullptr;
        // If the decoded size differs from the header's, no surface is made.
        cairo_surface_t* surface = width == this->width() && height == this->height() ? newPictureSurface(width, height)
                                                                                      : nullptr;
        if (surface) {
            unsigned char* data = cairo_image_surface_get_data(surface);
            int stride = cairo_image_surface_get_stride(surface);
            for (int y = 0; y < height; ++y) {
                // Rows are addressed by the surface stride, which may exceed width × 4 bytes.
                auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
                const stbi_uc* source = rgba + static_cast<std::size_t>(y) * width * 4;
                for (int x = 0; x < width; ++x, source += 4)
                    row[x] = std::uint32_t { source[3] } << 24 | std::uint32_t { source[0] } << 16
                        | std::uint32_t { source[1] } << 8 | source[2];
            }
            premultiply(surface);
            // Tells cairo its pixel data was written directly.
            cairo_surface_mark_dirty(surface);
        }
        // The RGBA buffer is freed whether or not a surface was made.
        stbi_image_free(rgba);
        return surface;
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

} // namespace

std::unique_ptr<PictureDecoder> PictureDecoder::openGif(std::span<const std::uint8_t> bytes)
{
    int width = 0, height = 0, channels = 0;
    // Only the header is read here; bytes that stb_image cannot read as a GIF give no decoder.
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels))
        return nullptr;
    return std::make_unique<GifDecoder>(bytes, width, height);
}

} // namespace kit

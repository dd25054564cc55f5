#pragma once

#include <cstdint>
#include <memory>
#include <span>

typedef struct _cairo_surface cairo_surface_t;

namespace kit {

// One picture's bytes, PNG (libpng), JPEG (libjpeg-turbo) or GIF (stb_image, first frame), opened
// by reading its header only, so its size can be judged before any pixel is decoded. The bytes
// must outlive the decoder. Truncated or corrupt data fails; nothing is read past the bytes.
class PictureDecoder {
public:
    // Null for bytes that are none of the three formats or whose header does not read.
    static std::unique_ptr<PictureDecoder> open(std::span<const std::uint8_t> bytes);
    virtual ~PictureDecoder() = default;
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // The picture's full size, from its header.
    int width() const { return m_width; }
    int height() const { return m_height; }

    // The pixels as a new Cairo ARGB32 (premultiplied) surface, or null when the data does not
    // decode. A format that can decode at a reduced size (JPEG, in eighths) decodes at the
    // smallest one whose sides are both at least `minWidth` × `minHeight`; the others, and zero
    // sides, give the full size. Call once.
    virtual cairo_surface_t* decode(int minWidth, int minHeight) = 0;

protected:
    PictureDecoder() = default;
    // Once the header is read.
    void setSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }

    // Straight (not premultiplied) ARGB32 pixels of a surface, premultiplied where they are not opaque.
    static void premultiply(cairo_surface_t* surface);

private:
    // Each format's opening, in a file of its own; null when the header does not read.
    static std::unique_ptr<PictureDecoder> openPng(std::span<const std::uint8_t> bytes);
    static std::unique_ptr<PictureDecoder> openJpeg(std::span<const std::uint8_t> bytes);
    static std::unique_ptr<PictureDecoder> openGif(std::span<const std::uint8_t> bytes);

    int m_width { 0 };
    int m_height { 0 };
};

} // namespace kit

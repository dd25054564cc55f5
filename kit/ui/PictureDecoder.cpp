/*
 * Picks a format decoder by the bytes' leading signature. It also gives the decoders a shared step
 * that turns straight-alpha ARGB32 pixels into Cairo's premultiplied form once they are decoded.
 */
#include "kit/ui/PictureDecoder.h"

#include <cairo.h>

#include <climits>
#include <cstring>

namespace kit {

namespace {

// Bytes shorter than the signature never match, so memcmp reads only within both spans.
bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature)
{
    return bytes.size() >= signature.size() && std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
}

constexpr std::uint8_t kPngSignature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
constexpr std::uint8_t kJpegSignature[] = { 0xff, 0xd8, 0xff };
constexpr std::uint8_t kGif87Signature[] = { 'G', 'I', 'F', '8', '7', 'a' };
constexpr std::uint8_t kGif89Signature[] = { 'G', 'I', 'F', '8', '9', 'a' };

} // namespace

std::unique_ptr<PictureDecoder> PictureDecoder::open(std::span<const std::uint8_t> bytes)
{
    // The decoders count bytes in int or long; no picture of ours comes near.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    // Chosen by signature, so each decoder sees only its own format.
    if (startsWith(bytes, kPngSignature))
        return openPng(bytes);
    if (startsWith(bytes, kJpegSignature))
        return openJpeg(bytes);
    if (startsWith(bytes, kGif87Signature) || startsWith(bytes, kGif89Signature))
        return openGif(bytes);
    // Any other signature, and empty input, gives null.
    return nullptr;
}

// Rows are walked by stride, which can exceed width × 4; alpha is each native-endian word's top
// byte.
void PictureDecoder::premultiply(cairo_surface_t* surface)
{
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = row[x];
            std::uint32_t alpha = pixel >> 24;
            // Opaque pixels are already premultiplied and are left as they are.
            if (alpha == 255)
                continue;
            // c × alpha ÷ 255, rounded, without a division.
            auto scaled = [alpha](std::uint32_t c) {
                // c = 200, alpha = 100: t = 20128, t + (t >> 8) = 20206, shifted gives 78, as 200
                // × 100 ÷ 255 ≈ 78.4 rounds.
                std::uint32_t t = c * alpha + 128;
                return (t + (t >> 8)) >> 8;
            };
            row[x] = alpha << 24 | scaled(pixel >> 16 & 0xff) << 16 | scaled(pixel >> 8 & 0xff) << 8
                | scaled(pixel & 0xff);
        }
    }
}

} // namespace kit

#include "kit/ui/PictureDecoder.h"
#include "kit/ui/PictureSurface.h"

#include <cairo.h>

// jpeglib.h needs FILE and size_t declared first, and jerror.h needs jpeglib.h.
#include <cstdio>

#include <jpeglib.h>

#include <jerror.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>

namespace kit {

namespace {

// Cairo's ARGB32 is a native-endian 32-bit word: B, G, R, A in memory on a little-endian machine.
constexpr J_COLOR_SPACE kCairoOrder = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
// A progressive picture may hold any number of scans, each a pass over all of its data: a small
// file could keep a decoder busy for minutes. Real pictures have about ten.
constexpr int kMaximumScans = 100;

// libjpeg's state for one picture, plain data. libjpeg reports errors by calling error_exit, which
// jumps back to the setjmp of the function below that called into it. Those functions hold nothing
// with a destructor, so the jump skips only C frames.
struct JpegSession {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    bool created;
};

JpegSession* sessionOf(j_common_ptr common)
{
    return static_cast<JpegSession*>(common->client_data);
}

[[noreturn]] void fail(j_common_ptr common)
{
    std::longjmp(sessionOf(common)->jump, 1);
}

// Warnings are quiet, but those that say the picture's data is cut short or damaged fail it: libjpeg
// would fill the rest in grey or guess. Others (stray bytes between markers, an unknown JFIF
// revision) leave the picture whole.
void warn(j_common_ptr common, int level)
{
    if (level >= 0)
        return;
    switch (common->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_NOT_SEQUENTIAL:
        fail(common);
    default:
        break;
    }
}

void countScans(j_common_ptr common)
{
    if (common->is_decompressor && reinterpret_cast<j_decompress_ptr>(common)->input_scan_number > kMaximumScans)
        fail(common);
}

bool readHeader(JpegSession* session, const std::uint8_t* data, std::size_t size)
{
    session->info.err = jpeg_std_error(&session->errors);
    session->errors.error_exit = fail;
    session->errors.emit_message = warn;
    session->progress.progress_monitor = countScans;
    if (setjmp(session->jump))
        return false;
    session->created = true;
    jpeg_create_decompress(&session->info);
    session->info.client_data = session;
    session->info.progress = &session->progress;
    jpeg_mem_src(&session->info, data, static_cast<unsigned long>(size));
    return jpeg_read_header(&session->info, TRUE) == JPEG_HEADER_OK;
}

// Starts decoding at the smallest eighth of the size whose sides are both at least the minimum.
bool start(JpegSession* session, J_COLOR_SPACE colorSpace, int minWidth, int minHeight)
{
    jpeg_decompress_struct& info = session->info;
    if (setjmp(session->jump))
        return false;
    info.out_color_space = colorSpace;
    info.scale_denom = 8;
    for (unsigned eighths = 1; eighths <= 8; ++eighths) {
        info.scale_num = eighths;
        jpeg_calc_output_dimensions(&info);
        if (info.output_width >= static_cast<JDIMENSION>(minWidth)
            && info.output_height >= static_cast<JDIMENSION>(minHeight))
            break;
    }
    return jpeg_start_decompress(&info);
}

// Four bytes a pixel go straight into the surface's rows.
bool readRows(JpegSession* session, unsigned char* pixels, int stride)
{
    jpeg_decompress_struct& info = session->info;
    if (setjmp(session->jump))
        return false;
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[4];
        JDIMENSION count = std::min<JDIMENSION>(4, info.output_height - info.output_scanline);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = pixels + static_cast<std::size_t>(info.output_scanline + i) * stride;
        if (jpeg_read_scanlines(&info, rows, count) == 0)
            return false;
    }
    return jpeg_finish_decompress(&info);
}

// CMYK pixels to Cairo's, in place. Adobe's files (the usual kind) store the inks inverted.
void cmykToArgb(cairo_surface_t* surface, bool inverted)
{
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    for (int y = 0; y < height; ++y) {
        unsigned char* pixel = data + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x, pixel += 4) {
            std::uint32_t c = pixel[0], m = pixel[1], yellow = pixel[2], k = pixel[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                yellow = 255 - yellow;
                k = 255 - k;
            }
            std::uint32_t argb = 0xffu << 24 | (c * k + 127) / 255 << 16 | (m * k + 127) / 255 << 8
                | (yellow * k + 127) / 255;
            std::memcpy(pixel, &argb, 4);
        }
    }
}

class JpegDecoder final : public PictureDecoder {
public:
    JpegDecoder(std::unique_ptr<JpegSession> session)
        : m_session(std::move(session))
    {
        setSize(static_cast<int>(m_session->info.image_width), static_cast<int>(m_session->info.image_height));
    }
    ~JpegDecoder() override { jpeg_destroy_decompress(&m_session->info); }

    cairo_surface_t* decode(int minWidth, int minHeight) override
    {
        if (minWidth <= 0 || minHeight <= 0) {
            minWidth = width();
            minHeight = height();
        }
        J_COLOR_SPACE stored = m_session->info.jpeg_color_space;
        bool cmyk = stored == JCS_CMYK || stored == JCS_YCCK;
        if (!start(m_session.get(), cmyk ? JCS_CMYK : kCairoOrder, minWidth, minHeight))
            return nullptr;
        cairo_surface_t* surface = newPictureSurface(static_cast<int>(m_session->info.output_width),
            static_cast<int>(m_session->info.output_height));
        if (!surface)
            return nullptr;
        if (!readRows(m_session.get(), cairo_image_surface_get_data(surface),
                cairo_image_surface_get_stride(surface))) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        if (cmyk)
            cmykToArgb(surface, m_session->info.saw_Adobe_marker);
        cairo_surface_mark_dirty(surface);
        return surface;
    }

private:
    std::unique_ptr<JpegSession> m_session;
};

} // namespace

std::unique_ptr<PictureDecoder> PictureDecoder::openJpeg(std::span<const std::uint8_t> bytes)
{
    auto session = std::make_unique<JpegSession>();
    if (!readHeader(session.get(), bytes.data(), bytes.size())) {
        if (session->created)
            jpeg_destroy_decompress(&session->info);
        return nullptr;
    }
    return std::make_unique<JpegDecoder>(std::move(session));
}

} // namespace kit

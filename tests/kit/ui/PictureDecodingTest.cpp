// Pictures from outside bytes: each kind of PNG and JPEG, GIF, damaged files, the size decoded for
// a view's cover, and the fuzz corpus replayed.
#include "fuzz/PictureChecks.h"
#include "kit/ui/Image.h"

#include <cairo.h>
#include <gtest/gtest.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <vector>

using namespace kit;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rgba {
    int r, g, b, a;
};

// Bytes are decoded away from the main thread, as the app decodes them.
Image decoded(const Bytes& bytes, int coverWidth = 0, int coverHeight = 0)
{
    return std::async(std::launch::async, [&] { return Image::fromData(bytes, coverWidth, coverHeight); }).get();
}

// A pixel as stored: premultiplied.
Rgba storedPixel(const Image& image, int x, int y)
{
    std::uint32_t argb;
    std::memcpy(&argb,
        cairo_image_surface_get_data(image.surface()) + y * cairo_image_surface_get_stride(image.surface()) + x * 4, 4);
    return { static_cast<int>(argb >> 16 & 0xff), static_cast<int>(argb >> 8 & 0xff), static_cast<int>(argb & 0xff),
        static_cast<int>(argb >> 24) };
}

// A picture of 8 × 8 in four quadrants of a colour each, which every kind below can hold exactly.
constexpr int kSide = 8;
const std::array<Rgba, 4> kQuadrants = { Rgba { 255, 0, 0, 255 }, Rgba { 0, 0, 255, 255 }, Rgba { 255, 255, 255, 128 },
    Rgba { 0, 0, 0, 0 } };

Rgba quadrantAt(int x, int y)
{
    return kQuadrants[(y >= kSide / 2) * 2 + (x >= kSide / 2)];
}

Rgba premultiplied(Rgba c)
{
    auto scale = [&](int v) { return (v * c.a + 127) / 255; };
    return { scale(c.r), scale(c.g), scale(c.b), c.a };
}

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<Bytes*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// The quadrants as a PNG of one kind (libpng's full writer: it stops the test on an error).
struct PngKind {
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced;
    bool opaque; // the kind holds no alpha: the quadrants are drawn opaque
    bool grey;   // the kind holds grey: red and blue are drawn as their grey
};

Rgba drawnAs(const PngKind& kind, Rgba c)
{
    if (kind.opaque)
        c.a = 255;
    if (kind.grey)
        c.r = c.g = c.b = (c.r + c.b) / 2;
    return c;
}

Bytes pngOf(const PngKind& kind)
{
    Bytes bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, appendBytes, nullptr);
    png_set_IHDR(png, info, kSide, kSide, kind.bitDepth, kind.colorType,
        kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[4];
        png_byte alpha[4];
        for (int i = 0; i < 4; ++i) {
            palette[i] = { static_cast<png_byte>(kQuadrants[i].r), static_cast<png_byte>(kQuadrants[i].g),
                static_cast<png_byte>(kQuadrants[i].b) };
            alpha[i] = static_cast<png_byte>(kQuadrants[i].a);
        }
        png_set_PLTE(png, info, palette, 4);
        png_set_tRNS(png, info, alpha, 4, nullptr);
    }
    png_write_info(png, info);
    if (kind.bitDepth == 16)
        png_set_swap(png); // rows below are in the machine's order
    png_set_interlace_handling(png);
    const int channels = png_get_channels(png, info);
    const int bytesPerSample = kind.bitDepth / 8;
    std::vector<Bytes> rows(kSide, Bytes(static_cast<std::size_t>(kSide) * channels * bytesPerSample));
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            Rgba c = drawnAs(kind, quadrantAt(x, y));
            std::vector<int> samples;
            switch (kind.colorType) {
            case PNG_COLOR_TYPE_PALETTE:
                samples = { (y >= kSide / 2) * 2 + (x >= kSide / 2) };
                break;
            case PNG_COLOR_TYPE_GRAY:
                samples = { c.r };
                break;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                samples = { c.r, c.a };
                break;
            case PNG_COLOR_TYPE_RGB:
                samples = { c.r, c.g, c.b };
                break;
            default:
                samples = { c.r, c.g, c.b, c.a };
            }
            std::uint8_t* out = rows[y].data() + static_cast<std::size_t>(x) * channels * bytesPerSample;
            for (int sample : samples) {
                if (bytesPerSample == 2) {
                    std::uint16_t wide = static_cast<std::uint16_t>(sample * 257);
                    std::memcpy(out, &wide, 2);
                } else {
                    *out = static_cast<std::uint8_t>(sample);
                }
                out += bytesPerSample;
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// Pixels in one of libpng's simple formats (PNG_FORMAT_RGB, ...) as a PNG.
Bytes pngOfPixels(int width, int height, png_uint_32 format, const Bytes& pixels)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    Bytes png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr))
        return {};
    png.resize(size);
    return png;
}

// JPEG: 16 × 16 in four 8 × 8 blocks (one DCT block each, no chroma subsampling, so the colours
// come back close), written by libjpeg.
struct JpegKind {
    const char* name;
    J_COLOR_SPACE input;  // the colours given to the writer
    J_COLOR_SPACE stored; // as the file holds them
    bool progressive;
};

constexpr int kJpegSide = 16;
const std::array<Rgba, 4> kJpegQuadrants = { Rgba { 255, 0, 0, 255 }, Rgba { 0, 0, 255, 255 },
    Rgba { 255, 255, 255, 255 }, Rgba { 0, 160, 0, 255 } };

Rgba jpegQuadrantAt(int x, int y, int side = kJpegSide)
{
    return kJpegQuadrants[(y >= side / 2) * 2 + (x >= side / 2)];
}

Bytes jpegOf(const JpegKind& kind, int side = kJpegSide, int quality = 95)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = info.image_height = static_cast<JDIMENSION>(side);
    info.in_color_space = kind.input;
    info.input_components = kind.input == JCS_GRAYSCALE ? 1 : kind.input == JCS_CMYK ? 4 : 3;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, kind.stored);
    jpeg_set_quality(&info, quality, TRUE);
    for (int i = 0; i < info.num_components; ++i)
        info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    if (kind.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    Bytes row(static_cast<std::size_t>(side) * info.input_components);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < side; ++x) {
            Rgba c = jpegQuadrantAt(x, static_cast<int>(info.next_scanline), side);
            std::uint8_t* out = row.data() + static_cast<std::size_t>(x) * info.input_components;
            if (kind.input == JCS_GRAYSCALE) {
                out[0] = static_cast<std::uint8_t>((c.r + c.g + c.b) / 3);
            } else if (kind.input == JCS_CMYK) {
                // Adobe's way: the inks stored inverted, so 255 is no ink.
                int k = 255 - std::max({ c.r, c.g, c.b });
                auto ink = [k](int v) { return k == 255 ? 0 : (255 - v - k) * 255 / (255 - k); };
                out[0] = static_cast<std::uint8_t>(255 - ink(c.r));
                out[1] = static_cast<std::uint8_t>(255 - ink(c.g));
                out[2] = static_cast<std::uint8_t>(255 - ink(c.b));
                out[3] = static_cast<std::uint8_t>(255 - k);
            } else {
                out[0] = static_cast<std::uint8_t>(c.r);
                out[1] = static_cast<std::uint8_t>(c.g);
                out[2] = static_cast<std::uint8_t>(c.b);
            }
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

std::filesystem::path sourceDir()
{
    const char* source = std::getenv("NV_SOURCE_DIR");
    return source ? source : ".";
}

const JpegKind kBaseline { "baseline", JCS_RGB, JCS_YCbCr, false };

// The JPEG with its frame header (SOF0) declaring another size, the data left as it is.
Bytes withDeclaredSize(Bytes jpeg, int width, int height)
{
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) { // marker, length (2), precision, height (2), width (2)
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    }
    return jpeg;
}

} // namespace

TEST(PictureDecoding, EveryKindOfPngGivesItsPixels)
{
    const PngKind kinds[] = {
        { "RGB", PNG_COLOR_TYPE_RGB, 8, false, true, false },
        { "RGBA", PNG_COLOR_TYPE_RGBA, 8, false, false, false },
        { "grey", PNG_COLOR_TYPE_GRAY, 8, false, true, true },
        { "grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, true },
        { "palette with tRNS", PNG_COLOR_TYPE_PALETTE, 8, false, false, false },
        { "16-bit RGBA", PNG_COLOR_TYPE_RGBA, 16, false, false, false },
        { "16-bit grey", PNG_COLOR_TYPE_GRAY, 16, false, true, true },
        { "interlaced RGBA", PNG_COLOR_TYPE_RGBA, 8, true, false, false },
        { "interlaced palette", PNG_COLOR_TYPE_PALETTE, 8, true, false, false },
    };
    for (const auto& kind : kinds) {
        Image image = decoded(pngOf(kind));
        ASSERT_EQ(image.pixelWidth(), kSide) << kind.name;
        ASSERT_EQ(image.pixelHeight(), kSide) << kind.name;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                Rgba want = premultiplied(drawnAs(kind, quadrantAt(x, y))), got = storedPixel(image, x, y);
                ASSERT_TRUE(std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1
                    && std::abs(got.b - want.b) <= 1 && got.a == want.a)
                    << kind.name << " at " << x << "," << y << ": " << got.r << " " << got.g << " " << got.b << " "
                    << got.a;
            }
        }
    }
}

TEST(PictureDecoding, EveryKindOfJpegGivesItsColours)
{
    const JpegKind kinds[] = {
        kBaseline,
        { "progressive", JCS_RGB, JCS_YCbCr, true },
        { "grey", JCS_GRAYSCALE, JCS_GRAYSCALE, false },
        { "CMYK (Adobe, inverted)", JCS_CMYK, JCS_CMYK, false },
        { "YCCK (Adobe, inverted)", JCS_CMYK, JCS_YCCK, false },
        { "progressive CMYK", JCS_CMYK, JCS_CMYK, true },
    };
    for (const auto& kind : kinds) {
        Image image = decoded(jpegOf(kind));
        ASSERT_EQ(image.pixelWidth(), kJpegSide) << kind.name;
        for (auto [x, y] : { std::pair { 3, 3 }, { 12, 3 }, { 3, 12 }, { 12, 12 } }) {
            Rgba want = jpegQuadrantAt(x, y), got = storedPixel(image, x, y);
            if (kind.input == JCS_GRAYSCALE)
                want.r = want.g = want.b = (want.r + want.g + want.b) / 3;
            EXPECT_EQ(got.a, 255) << kind.name;
            EXPECT_TRUE(std::abs(got.r - want.r) < 12 && std::abs(got.g - want.g) < 12 && std::abs(got.b - want.b) < 12)
                << kind.name << " at " << x << "," << y << ": " << got.r << " " << got.g << " " << got.b;
        }
    }
}

TEST(PictureDecoding, TruncatedOrDamagedDataGivesAnEmptyImage)
{
    const PngKind rgba { "RGBA", PNG_COLOR_TYPE_RGBA, 8, false, false, false };
    const Bytes gif = readFile(sourceDir() / "tests/kit/ui/data/blue-6x4.gif");
    const std::map<std::string, Bytes> whole = {
        { "PNG", pngOf(rgba) },
        { "interlaced PNG", pngOf({ "interlaced", PNG_COLOR_TYPE_RGB, 8, true, true, false }) },
        { "JPEG", jpegOf(kBaseline) },
        { "progressive JPEG", jpegOf({ "progressive", JCS_RGB, JCS_YCbCr, true }) },
        { "GIF", gif },
    };
    for (const auto& [name, bytes] : whole) {
        ASSERT_FALSE(decoded(bytes).isEmpty()) << name;
        // Cut after the header, halfway and three quarters in, in the pixels' data; a copy of its
        // own, so reading past the end is caught by the address sanitizer.
        for (std::size_t length : { std::size_t { 40 }, bytes.size() / 2, bytes.size() * 3 / 4 }) {
            const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_TRUE(decoded(cut).isEmpty()) << name << " cut at " << length << " of " << bytes.size();
            EXPECT_TRUE(decoded(cut, 4, 4).isEmpty()) << name << " cut at " << length;
        }
    }
    // Damage: a PNG's pixel data (its checksum no longer holds); a JPEG's coded data overwritten
    // with a marker; a JPEG of no width.
    Bytes png = whole.at("PNG");
    png[png.size() - 20] ^= 0x5a;
    EXPECT_TRUE(decoded(png).isEmpty());
    // A JPEG without its end marker is cut short too.
    EXPECT_TRUE(decoded(Bytes(whole.at("JPEG").begin(), whole.at("JPEG").end() - 2)).isEmpty());
    Bytes jpeg = whole.at("JPEG");
    jpeg[jpeg.size() - 10] = 0xff;
    jpeg[jpeg.size() - 9] = 0xd9;
    EXPECT_TRUE(decoded(jpeg).isEmpty());
    EXPECT_TRUE(decoded(withDeclaredSize(whole.at("JPEG"), 0, 16)).isEmpty());
    // Other formats stb_image once read are no longer pictures here.
    const Bytes bmp = { 'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24,
        0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_TRUE(decoded(bmp).isEmpty());
}

// The size a picture is decoded to for a view: the aspect kept, covering the cover, never larger
// than the picture, zero meaning the full size.
TEST(PictureDecoding, APictureIsDecodedToCoverTheViewsSize)
{
    struct Case {
        int width, height, coverWidth, coverHeight, wantWidth, wantHeight;
    };
    const Case cases[] = {
        { 300, 420, 208, 292, 209, 292 }, // a poster for a tile: the height decides, the width rounds up
        { 300, 420, 150, 10, 150, 210 },  // the width decides
        { 300, 420, 10, 210, 150, 210 },  // the height decides
        { 300, 420, 600, 840, 300, 420 }, // never enlarged
        { 300, 420, 400, 100, 300, 420 }, // wider than the picture: its own size
        { 300, 420, 0, 0, 300, 420 },     // zero: the full size
        { 300, 420, 0, 146, 300, 420 },
        { 300, 420, 300, 420, 300, 420 },
        { 1, 1, 1, 1, 1, 1 },
    };
    for (const auto& c : cases) {
        // A PNG, which is always decoded whole and then scaled.
        const Bytes png = pngOfPixels(c.width, c.height, PNG_FORMAT_RGB,
            Bytes(static_cast<std::size_t>(c.width) * c.height * 3, 90));
        Image picture = decoded(png, c.coverWidth, c.coverHeight);
        EXPECT_EQ(picture.pixelWidth(), c.wantWidth)
            << c.width << "x" << c.height << " for " << c.coverWidth << "x" << c.coverHeight;
        EXPECT_EQ(picture.pixelHeight(), c.wantHeight)
            << c.width << "x" << c.height << " for " << c.coverWidth << "x" << c.coverHeight;
        EXPECT_EQ(picture.scale(), 1);
        EXPECT_NEAR(storedPixel(picture, picture.pixelWidth() - 1, picture.pixelHeight() - 1).g, 90, 1);
    }
}

// A JPEG decodes at the eighth of its size that covers the view (libjpeg's reduced decoding) and
// is scaled the rest of the way; its colours come through both.
TEST(PictureDecoding, AJpegIsDecodedAtAReducedSize)
{
    const Bytes jpeg = jpegOf(kBaseline, 64, 90);
    struct Case {
        int coverWidth, coverHeight, wantSide;
    };
    for (const Case& c :
        { Case { 16, 16, 16 }, Case { 8, 2, 8 }, Case { 20, 20, 20 }, Case { 64, 64, 64 }, Case { 0, 0, 64 } }) {
        Image image = decoded(jpeg, c.coverWidth, c.coverHeight);
        ASSERT_EQ(image.pixelWidth(), c.wantSide) << c.coverWidth;
        ASSERT_EQ(image.pixelHeight(), c.wantSide) << c.coverWidth;
        const int quarter = c.wantSide / 4;
        Rgba red = storedPixel(image, quarter, quarter), blue = storedPixel(image, 3 * quarter, quarter);
        EXPECT_GT(red.r, 200) << c.coverWidth;
        EXPECT_LT(red.b, 50) << c.coverWidth;
        EXPECT_GT(blue.b, 200) << c.coverWidth;
    }
}

// Scaling down averages what each pixel covers: fine stripes become their mean, not one of them,
// and a half-transparent picture stays premultiplied.
TEST(PictureDecoding, ScalingDownAveragesThePixelsCovered)
{
    constexpr int kWidth = 60, kHeight = 40;
    Bytes rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
            const std::uint8_t level = (x + y) % 2 ? 255 : 0;
            p[0] = p[1] = p[2] = level;
            p[3] = 128;
        }
    }
    const Bytes png = pngOfPixels(kWidth, kHeight, PNG_FORMAT_RGBA, rgba);
    // Halved and quartered: each pixel the mean of a square of the stripes.
    for (auto [coverWidth, coverHeight] : { std::pair { 30, 20 }, { 15, 10 } }) {
        Image small = decoded(png, coverWidth, coverHeight);
        ASSERT_EQ(small.pixelWidth(), coverWidth);
        ASSERT_EQ(small.pixelHeight(), coverHeight);
        EXPECT_TRUE(fuzzcheck::isPremultiplied(small));
        for (int y = 0; y < small.pixelHeight(); ++y) {
            for (int x = 0; x < small.pixelWidth(); ++x) {
                Rgba p = storedPixel(small, x, y);
                ASSERT_NEAR(p.a, 128, 1) << coverWidth << " at " << x << "," << y;
                ASSERT_NEAR(p.g, 64, 1) << coverWidth << " at " << x << "," << y;
            }
        }
    }
}

// A picture whose pixels would pass the budget is refused from its header, also when it is asked
// for at a small size.
TEST(PictureDecoding, APictureOverTheBudgetIsRefusedAtAnySize)
{
    const Bytes bomb = readFile(sourceDir() / "tests/kit/ui/data/bomb-16000.png");
    ASSERT_FALSE(bomb.empty());
    EXPECT_TRUE(decoded(bomb).isEmpty());
    EXPECT_TRUE(decoded(bomb, 100, 100).isEmpty());
    // 4,097 × 4,096 passes 64 MiB; a side of 16,385 passes the limit on sides.
    for (auto [width, height] : { std::pair { 4097, 4096 }, { 16385, 1 } })
        EXPECT_TRUE(decoded(withDeclaredSize(jpegOf(kBaseline), width, height), 8, 8).isEmpty())
            << width << "x" << height;
    EXPECT_FALSE(decoded(withDeclaredSize(jpegOf(kBaseline), 16, 16)).isEmpty())
        << "the patching keeps a whole picture";
}

// Every seed of the picture fuzz target decodes safely and keeps the target's properties.
TEST(PictureDecoding, EveryFuzzSeedIsDecodedSafely)
{
    const auto corpus = sourceDir() / "fuzz/corpus/image";
    std::size_t seeds = 0, pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const Bytes bytes = readFile(entry.path());
        ++seeds;
        EXPECT_TRUE(std::async(std::launch::async, [&] { return fuzzcheck::checkPicture(bytes); }).get())
            << entry.path();
        if (!decoded(bytes).isEmpty())
            ++pictures;
    }
    EXPECT_GT(seeds, 10u);
    EXPECT_GT(pictures, 10u) << "most seeds are whole pictures";
}

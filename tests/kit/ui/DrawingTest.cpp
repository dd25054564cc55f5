/*
 * Tests what Renderer::renderWindow draws for a white window with the status bar hidden: named and
 * decoded pictures, stretchable images, font mapping with Chinese fallback, label measuring and
 * cutting, layer effects, controls, the status bar and dimming, video views under each plane
 * handling, and spinners. Checks read pixels back from the rendered cairo image surface: pixelAt
 * turns the premultiplied ARGB pixel under a point into straight RGBA, and inkIn scans a rectangle
 * for dark pixels to find where text landed. SolidPlanes is a VideoPlanes that converts to one
 * colour and counts its conversions. PlaneHandlingScope sets VideoView's global plane handling for
 * one test and sets it back to Convert when the test ends.
 */
#include "UiTest.h"

#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Painter.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Resources.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Slider.h"
#include "kit/ui/Switch.h"
#include "kit/ui/VideoView.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <tuple>

using namespace kit;

namespace {

// Straight, not premultiplied, channels from 0 to 255.
struct Rgba {
    int r, g, b, a;
    // A pixel is dark only if it is mostly opaque with a channel sum under 200, so white and
    // transparent pixels never count.
    bool isDark() const { return a > 128 && r + g + b < 200; }
};

// The pixel under a point of an image drawn at the screen's scale.
Rgba pixelAt(const Image& image, double x, double y)
{
    cairo_surface_t* surface = image.surface();
    // Points are scaled and truncated, so at scale 2 the point (3, 2) reads pixel (6, 4).
    int px = static_cast<int>(x * image.scale()), py = static_cast<int>(y * image.scale());
    // cairo's ARGB32 keeps each pixel as a native 32-bit word with alpha in the top byte, so it is
    // copied whole rather than read byte by byte.
    std::uint32_t argb;
    std::memcpy(&argb, cairo_image_surface_get_data(surface) + py * cairo_image_surface_get_stride(surface) + px * 4,
        4);
    const int a = static_cast<int>(argb >> 24);
    // cairo keeps colour premultiplied by alpha; dividing by alpha undoes this, so a red of 128 at
    // alpha 128 reads as 255. At alpha 0 every channel reads 0.
    auto unpremultiply = [a](std::uint32_t c) { return a ? static_cast<int>((c & 0xff) * 255 / a) : 0; };
    return { unpremultiply(argb >> 16), unpremultiply(argb >> 8), unpremultiply(argb), a };
}

// Bytes are decoded away from the main thread, as the app decodes them.
Image decodedInBackground(std::span<const std::uint8_t> bytes)
{
    // The decode runs on a new thread, and get() waits for it, so the byte span stays valid for
    // the whole decode.
    return std::async(std::launch::async, [bytes] { return Image::fromData(bytes); }).get();
}

// Rows and columns (in pixels) that hold dark pixels inside a rectangle of points.
struct Ink {
    // -1 edges with a count of 0 mean no dark pixel was found, and height and width then report 0.
    int top { -1 }, bottom { -1 }, left { -1 }, right { -1 }, count { 0 };
    int height() const { return count ? bottom - top + 1 : 0; }
    int width() const { return count ? right - left + 1 : 0; }
};

Ink inkIn(const Image& image, const Rect& rect)
{
    Ink ink;
    double s = image.scale();
    // The rect's point edges are turned into pixel rows and columns; each pixel is mapped back to
    // points for pixelAt, so the edges recorded are pixels.
    for (int y = static_cast<int>(rect.minY() * s); y < static_cast<int>(rect.maxY() * s); ++y) {
        for (int x = static_cast<int>(rect.minX() * s); x < static_cast<int>(rect.maxX() * s); ++x) {
            if (!pixelAt(image, x / s, y / s).isDark())
                continue;
            // The first dark pixel sets all four edges; left at -1, they would always win the min
            // below.
            if (!ink.count++) {
                ink.top = ink.bottom = y;
                ink.left = ink.right = x;
            }
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return ink;
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // The whole file is read as bytes; a file that cannot be opened gives an empty vector.
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

std::filesystem::path testData(const char* name)
{
    // Test data is found under NV_SOURCE_DIR when that is set, and under the current directory
    // otherwise.
    const char* source = std::getenv("NV_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests/kit/ui/data" / name;
}

} // namespace

class DrawingTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = makeWindow();
        window->setBackgroundColor(Color::whiteColor());
        Application::shared().setStatusBarHidden(true);
    }

    Image render() { return Renderer::renderWindow(*window); }

    std::shared_ptr<Window> window;
};

TEST_F(DrawingTest, EveryPictureThePagesNameIsThere)
{
    // Every name Resources lists must load as a scale-2 picture whose pixel width is twice its
    // point width and which keeps the name it was asked by.
    for (const char* name : Resources::pictureNames()) {
        Image image = Image::named(name);
        EXPECT_FALSE(image.isEmpty()) << name;
        EXPECT_EQ(image.scale(), 2) << name;
        EXPECT_EQ(image.size().width * 2, image.pixelWidth()) << name;
        EXPECT_EQ(image.name(), name);
    }
}

TEST_F(DrawingTest, AMissingPictureIsEmptyAndStillLaysOut)
{
    // A missing name, an empty name, a path that climbs out and "." all give an empty picture of
    // zero size.
    for (const char* name : { "没有这张图", "", "../images/推荐", "." }) {
        Image image = Image::named(name);
        EXPECT_TRUE(image.isEmpty()) << name;
        EXPECT_EQ(image.size(), (Size {})) << name;
    }
    // An ImageView of an empty picture has a zero frame but still renders once given a frame.
    auto view = ImageView::make(Image::named("没有这张图"));
    EXPECT_EQ(view->frame(), Rect());
    view->setFrame({ 0, 0, 10, 10 });
    window->addSubview(view);
    EXPECT_FALSE(render().isEmpty());
}

TEST_F(DrawingTest, PicturesDecodeFromPngJpegAndGifData)
{
    Image png = Image::named("全屏播放-播放");
    std::vector<std::uint8_t> pngBytes;
    // The named picture is written out as PNG bytes; the callback appends each chunk cairo hands
    // it.
    cairo_surface_write_to_png_stream(
        png.surface(),
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
            bytes->insert(bytes->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &pngBytes);
    // Decoded bytes come back at scale 1 even though the named picture was at scale 2, so only
    // pixel widths are compared.
    Image decoded = decodedInBackground(pngBytes);
    EXPECT_EQ(decoded.pixelWidth(), png.pixelWidth());
    EXPECT_EQ(decoded.scale(), 1);

    Image jpeg = decodedInBackground(readFile(testData("red-6x4.jpg")));
    ASSERT_EQ(jpeg.size(), (Size { 6, 4 }));
    // At scale 1, (3, 2) is a pixel in the middle of the 6 × 4 picture.
    Rgba red = pixelAt(jpeg, 3, 2);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 60);

    Image gif = decodedInBackground(readFile(testData("blue-6x4.gif")));
    ASSERT_EQ(gif.size(), (Size { 6, 4 }));
    EXPECT_GT(pixelAt(gif, 2, 1).b, 200);

    // A PNG signature start followed by junk must decode to an empty picture, as empty bytes do.
    const std::uint8_t garbage[] = { 0x89, 'P', 'N', 'G', 1, 2, 3 };
    EXPECT_TRUE(decodedInBackground(garbage).isEmpty());
    EXPECT_TRUE(decodedInBackground({}).isEmpty());
}

#ifndef NDEBUG
// A decode may wait behind others for a slot, so the main thread asking for one stops the debug
// build; the app's own named pictures are decoded wherever they are first asked for.
TEST_F(DrawingTest, DecodingBytesOnTheMainThreadStopsTheDebugBuild)
{
    // The threadsafe style runs each death test in a fresh run of the test binary, which suits a
    // process where earlier tests have started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto bytes = readFile(testData("red-6x4.jpg"));
    EXPECT_DEATH(Image::fromData(bytes), "Image::fromData.* was called on the main thread");
    EXPECT_DEATH(Image::fromData(bytes, 4, 4), "Image::fromData.* was called on the main thread");
    EXPECT_DEATH(Image::fromFile(testData("red-6x4.jpg")), "Image::fromFile.* was called on the main thread");
    // Both slots held elsewhere keep no named picture from the main thread.
    Image::DecodeSlot first, second;
    EXPECT_FALSE(Image::named("全屏播放-快退").isEmpty());
}
#endif

TEST_F(DrawingTest, SolidAndStretchableImages)
{
    // A 1 × 1 solid picture holds exactly the given channels; a zero width gives an empty picture.
    Image solid = Image::solidColor(Color::rgb(50, 49, 55), { 1, 1 });
    EXPECT_EQ(solid.size(), (Size { 1, 1 }));
    Rgba p = pixelAt(solid, 0, 0);
    EXPECT_EQ(p.r, 50);
    EXPECT_EQ(p.b, 55);
    EXPECT_TRUE(Image::solidColor(Color::redColor(), { 0, 5 }).isEmpty());

    // A 12-point picture: red 4-point corners, green edges, blue middle.
    Image tile = Image::solidColor(Color::blueColor(), { 12, 12 });
    {
        // Green is painted only along the top 4 points, the edge that the check at (30, 2) reads;
        // red then covers the four corners.
        cairo_t* c = cairo_create(tile.surface());
        cairo_set_source_rgb(c, 0, 1, 0);
        cairo_rectangle(c, 0, 0, 12, 4);
        cairo_fill(c);
        cairo_set_source_rgb(c, 1, 0, 0);
        for (auto [x, y] : { std::pair { 0, 0 }, { 8, 0 }, { 0, 8 }, { 8, 8 } })
            cairo_rectangle(c, x, y, 4, 4);
        cairo_fill(c);
        cairo_destroy(c);
    }
    // Caps of 4 on each side keep the 4 × 4 corners at their size in the 60 × 60 view, while the
    // rest stretches.
    Image stretchable = tile.resizable({ 4, 4, 4, 4 });
    EXPECT_TRUE(stretchable.isResizable());
    auto view = ImageView::make(Rect { 0, 0, 60, 60 });
    view->setImage(stretchable);
    window->addSubview(view);
    Image picture = render();
    // (3, 3) lies in the top-left corner and (57, 57) in the bottom-right corner, from 56 to 60.
    EXPECT_GT(pixelAt(picture, 3, 3).r, 200) << "corners keep their size";
    EXPECT_GT(pixelAt(picture, 57, 57).r, 200);
    EXPECT_GT(pixelAt(picture, 30, 2).g, 200) << "edges stretch along";
    EXPECT_GT(pixelAt(picture, 30, 30).b, 200) << "the middle stretches both ways";
}

TEST_F(DrawingTest, NamedFontsMapToInstalledFamiliesWithChineseFallback)
{
    struct Case {
        const char* name;
        Font::Weight weight;
    };
    const Case cases[] = {
        { "Helvetica-Bold", Font::Weight::Bold },
        { "HelveticaNeue-UltraLight", Font::Weight::UltraLight },
        { "Arial", Font::Weight::Regular },
        { "NoSuchFamily-Light", Font::Weight::Light },
    };
    // The system font's family must be a CJK one, and every named font must list it as a fallback.
    std::string cjk = Font::system(14).family();
    EXPECT_NE(cjk.find("CJK"), std::string::npos) << cjk;
    for (const auto& c : cases) {
        // An unknown family still takes its weight from the suffix after the dash, as the last
        // case shows.
        Font font = Font::named(c.name, 16);
        EXPECT_EQ(font.weight(), c.weight) << c.name;
        EXPECT_FALSE(font.family().empty()) << c.name;
        EXPECT_NE(font.familyList().find(cjk), std::string::npos) << c.name;
        EXPECT_EQ(font.size(), 16);
    }
    EXPECT_EQ(Font::boldSystem(12).weight(), Font::Weight::Bold);
    EXPECT_GT(Font::system(20).lineHeight(), Font::system(10).lineHeight());
}

TEST_F(DrawingTest, LabelsMeasureAndLimitTheirLines)
{
    auto label = Label::make();
    label->setFont(Font::system(14));
    label->setText("稍等,影片正在玩命加载！");
    // A zero size measures without limits on one line; the text is wider than 100 points yet no
    // taller than one line.
    Size one = label->sizeThatFits({ 0, 0 });
    EXPECT_GT(one.width, 100);
    EXPECT_LE(one.height, Font::system(14).lineHeight());
    label->setNumberOfLines(0);
    // With no line limit at 60 points wide, the text wraps to more than two and a half lines,
    // while two lines cap it near two line heights.
    Size wrapped = label->sizeThatFits({ 60, 0 });
    EXPECT_LE(wrapped.width, 60);
    EXPECT_GT(wrapped.height, 2.5 * one.height);
    label->setNumberOfLines(2);
    EXPECT_NEAR(label->sizeThatFits({ 60, 0 }).height, 2 * Font::system(14).lineHeight(), 1.5);
    label->setText("");
    EXPECT_EQ(label->sizeThatFits({ 60, 0 }), (Size {}));
}

// Whether a text needs more lines than a label lets show, in each way a label cuts or wraps it;
// a label as high as its measured text draws what a fresh layout of its bounds draws.
TEST_F(DrawingTest, LabelsTellWhetherTheirLineLimitCutsTheText)
{
    const struct {
        const char* text;
        int lines;
        LineBreakMode mode;
        bool truncated;
    } cases[] = {
        { "雪山", 2, LineBreakMode::TruncateTail, false },
        { "一个要两行才放得下", 2, LineBreakMode::TruncateTail, false },
        { "一个很长很长很长很长要三行以上才放得下的片名", 2, LineBreakMode::TruncateTail, true },
        { "一个很长很长很长很长要三行以上才放得下的片名", 2, LineBreakMode::WordWrap, true },
        { "一个很长很长很长很长要三行以上才放得下的片名", 0, LineBreakMode::TruncateTail, false },
        { "", 2, LineBreakMode::TruncateTail, false },
    };
    for (const auto& c : cases) {
        auto label = Label::make();
        label->setFont(Font::system(12));
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(c.lines);
        label->setLineBreakMode(c.mode);
        label->setText(c.text);
        // truncatesAt reports whether the text cut to the label's lines does not fit a width of 94
        // points.
        EXPECT_EQ(label->truncatesAt(94), c.truncated) << c.text << " in " << c.lines << " lines";

        Size measured = label->sizeThatFits({ 94, 0 });
        // The frame is 5 points taller than the measured text, so any drawing that relies on the
        // measured height is compared against a fresh layout of the same bounds.
        label->setFrame({ 10, 100, 94, measured.height + 5 });
        window->addSubview(label);
        const Ink drawn = inkIn(render(), label->frame());
        // The fresh label gets its frame at creation and the same settings, so it lays itself out
        // from its bounds alone.
        auto fresh = Label::make(label->frame());
        fresh->setFont(label->font());
        fresh->setTextAlignment(TextAlignment::Center);
        fresh->setNumberOfLines(c.lines);
        fresh->setLineBreakMode(c.mode);
        fresh->setText(c.text);
        // Only one of the two labels is in the window at a time, so each render's ink belongs to
        // one label.
        label->removeFromSuperview();
        window->addSubview(fresh);
        const Ink expected = inkIn(render(), fresh->frame());
        EXPECT_EQ(label->textRectForBounds(label->bounds()), fresh->textRectForBounds(fresh->bounds())) << c.text;
        EXPECT_EQ(std::tie(drawn.top, drawn.bottom, drawn.left, drawn.right, drawn.count),
            std::tie(expected.top, expected.bottom, expected.left, expected.right, expected.count))
            << c.text << ": drawn with its measured layout";
        fresh->removeFromSuperview();
    }
}

TEST_F(DrawingTest, ChineseTextRendersAsGlyphsNotBoxes)
{
    auto label = Label::make({ 10, 100, 300, 60 });
    label->setFont(Font::system(40));
    // At 40 points this glyph is one horizontal stroke: more than 50 pixels wide and less than 16
    // high, unlike a box.
    label->setText("一");
    window->addSubview(label);
    Ink stroke = inkIn(render(), label->frame());
    ASSERT_GT(stroke.count, 0);
    EXPECT_GT(stroke.width(), 50) << "a long horizontal stroke";
    EXPECT_LT(stroke.height(), 16) << "and nothing above or below it, as a missing-glyph box would have";

    label->setText("中文字幕");
    Ink text = inkIn(render(), label->frame());
    EXPECT_GT(text.height(), 50);
    // White text on the white window leaves no dark pixels, so the ink above came from the text
    // colour.
    label->setTextColor(Color::whiteColor());
    EXPECT_EQ(inkIn(render(), label->frame()).count, 0);
}

TEST_F(DrawingTest, LayerPropertiesShowInThePicture)
{
    // The box spans 100 to 200 in the window, and its subview spans 150 to 250.
    auto box = View::make({ 100, 100, 100, 100 });
    box->setBackgroundColor(Color::redColor());
    auto inner = View::make({ 50, 50, 100, 100 }); // sticks out at the bottom right
    inner->setBackgroundColor(Color::blueColor());
    box->addSubview(inner);
    window->addSubview(box);

    Image plain = render();
    EXPECT_GT(pixelAt(plain, 102, 102).r, 200);
    EXPECT_GT(pixelAt(plain, 220, 220).b, 200);

    // With clipping, (220, 220) lies outside the box, a 20-point corner leaves (101, 101) showing
    // white, and (150, 101) falls inside the 4-point border.
    box->setClipsToBounds(true);
    box->layer().setCornerRadius(20);
    box->layer().setBorderWidth(4);
    box->layer().setBorderColor(Color::greenColor());
    Image styled = render();
    EXPECT_EQ(pixelAt(styled, 220, 220).r, 255) << "clipped: the window's white shows";
    EXPECT_EQ(pixelAt(styled, 220, 220).b, 255);
    EXPECT_EQ(pixelAt(styled, 101, 101).g, 255) << "a rounded corner shows the window";
    EXPECT_GT(pixelAt(styled, 150, 101).g, 200) << "the border is on top";
    EXPECT_LT(pixelAt(styled, 150, 101).r, 60);

    // Red at alpha 0.5 over white gives green near 128, half of white's 255.
    box->setAlpha(0.5);
    Rgba faded = pixelAt(render(), 130, 130);
    EXPECT_NEAR(faded.g, 128, 3) << "red at half over white";
    box->setClipsToBounds(false);
    // Without clipping, the blue subview at (220, 220) fades too, its red coming only from the
    // white beneath, near 128.
    EXPECT_NEAR(pixelAt(render(), 220, 220).r, 128, 3) << "a subview sticking out fades with it";
    box->setClipsToBounds(true);
    box->setAlpha(1);
    // Moved 100 to the right, the box spans 200 to 300, so (130, 130) shows the window again.
    box->setTransform(AffineTransform::makeTranslation(100, 0));
    EXPECT_EQ(pixelAt(render(), 130, 130).g, 255);
    box->setHidden(true);
    EXPECT_EQ(pixelAt(render(), 230, 130).g, 255);

    auto shadowed = View::make({ 50, 400, 100, 50 });
    shadowed->setBackgroundColor(Color::whiteColor());
    window->addSubview(shadowed);
    // (100, 452) is 2 points below the white view; a 3-point shadow offset darkens it.
    EXPECT_EQ(pixelAt(render(), 100, 452).r, 255);
    shadowed->layer().setShadowOpacity(0.8);
    shadowed->layer().setShadowOffset({ 0, 3 });
    EXPECT_LT(pixelAt(render(), 100, 452).r, 230) << "a shadow falls below";
    shadowed->setAlpha(0.5);
    EXPECT_LT(pixelAt(render(), 100, 452).r, 245) << "and still does from a translucent view";
}

TEST_F(DrawingTest, ControlsDrawTheirStates)
{
    auto button = Button::make(Button::Type::Custom, { 10, 60, 60, 60 });
    button->setBackgroundColor(Color::grayLevel(0.2));
    button->setImage(Image::named("全屏播放-播放"));
    auto slider = Slider::make({ 10, 140, 300, 30 });
    slider->setMinimumTrackTintColor(Color::rgb(0, 161, 141));
    slider->setValue(0.5);
    auto toggle = Switch::make({ 10, 200 });
    window->addSubview(button);
    window->addSubview(slider);
    window->addSubview(toggle);

    Image normal = render();
    // (37, 90) lies inside the 60 × 60 button at 10, 60.
    Rgba play = pixelAt(normal, 37, 90);
    EXPECT_GT(play.r, 200) << "the white play triangle";
    // At a value of 0.5, (40, 155) lies left of the thumb on the 300-point track and (280, 155)
    // lies right of it.
    Rgba track = pixelAt(normal, 40, 155);
    EXPECT_EQ(track.g, 161) << "the minimum track left of the thumb";
    EXPECT_GT(pixelAt(normal, 280, 155).r, 150) << "the grey maximum track";
    EXPECT_EQ(pixelAt(normal, 14, 215).g, 255) << "a switch that is off is white";

    button->setHighlighted(true);
    toggle->setOn(true);
    Image changed = render();
    EXPECT_LT(pixelAt(changed, 37, 90).r, play.r) << "a pressed button darkens its image";
    Rgba green = pixelAt(changed, 14, 215);
    EXPECT_EQ(green.r, 76);
    EXPECT_EQ(green.g, 217);
}

TEST_F(DrawingTest, TheWindowAddsStatusBarAndDimming)
{
    Rect bar { 0, 0, 320, 20 };
    EXPECT_EQ(inkIn(render(), bar).count, 0);
    Application::shared().setStatusBarHidden(false);
    EXPECT_GT(inkIn(render(), bar).count, 0);
    Application::shared().setStatusBarStyle(Application::StatusBarStyle::LightContent);
    EXPECT_EQ(inkIn(render(), bar).count, 0) << "light content is white on white";

    Screen::main().setBrightness(-1);
    EXPECT_EQ(Screen::main().brightness(), 0);
    EXPECT_LT(pixelAt(render(), 160, 300).r, 60);
    Screen::main().setBrightness(0.5);
    EXPECT_NEAR(pixelAt(render(), 160, 300).r, 153, 2);
}

// Planes as the player hands them on from a 1920 × 1080 picture; converted in software, one
// colour (opaque, premultiplied ARGB).
class SolidPlanes : public VideoPlanes {
public:
    // The 1920 × 1080 source size goes into the base's fields.
    explicit SolidPlanes(std::uint32_t argb)
        : m_argb(argb)
    {
        m_width = 1920;
        m_height = 1080;
    }
    std::shared_ptr<const VideoFrame> converted(int width, int height) const override
    {
        // Counts every conversion; it is mutable because converted is const.
        ++conversions;
        auto frame = std::make_shared<VideoFrame>();
        frame->width = width;
        frame->height = height;
        // Rows are tightly packed, 4 bytes per pixel, with every pixel set to the same native ARGB
        // word.
        frame->stride = width * 4;
        frame->pixels.resize(static_cast<std::size_t>(frame->stride) * height);
        for (std::size_t i = 0; i < frame->pixels.size(); i += 4)
            std::memcpy(&frame->pixels[i], &m_argb, 4);
        return frame;
    }
    mutable int conversions { 0 };

private:
    std::uint32_t m_argb;
};

// A frame with a size and planes but no pixels, as a player would hand planes on.
std::shared_ptr<VideoFrame> planarFrame(int width, int height, std::shared_ptr<const VideoPlanes> planes)
{
    auto frame = std::make_shared<VideoFrame>();
    frame->width = width;
    frame->height = height;
    frame->planes = std::move(planes);
    return frame;
}

// Puts the plane handling back as the headless backend has it, whatever a test set.
struct PlaneHandlingScope {
    explicit PlaneHandlingScope(VideoView::PlaneHandling handling) { VideoView::setPlaneHandling(handling); }
    // Convert is the handling the next test expects to start with.
    ~PlaneHandlingScope() { VideoView::setPlaneHandling(VideoView::PlaneHandling::Convert); }
};

TEST_F(DrawingTest, AVideoViewShowsTheLatestFrameCentred)
{
    auto video = VideoView::make({ 0, 100, 100, 50 });
    std::vector<std::pair<int, int>> sizes;
    // The callback records each pixel size the view reports, including the first when it joins the
    // window.
    video->onSurfaceSizeChanged = [&] { sizes.emplace_back(video->pixelWidth(), video->pixelHeight()); };
    window->addSubview(video);
    // 100 × 50 points at scale 2 give a 200 × 100 pixel surface.
    EXPECT_EQ(video->pixelWidth(), 200);
    EXPECT_EQ(video->pixelHeight(), 100);
    EXPECT_EQ(pixelAt(render(), 50, 125).r, 0) << "black before the first frame";

    auto frame = std::make_shared<VideoFrame>();
    frame->width = 100;
    frame->height = 100;
    frame->stride = 400;
    // 100 × 100 pixels with a 400-byte stride, all bytes 0xff: opaque white.
    frame->pixels.assign(40000, 0xff); // opaque white
    video->presentFrame(frame);
    Image picture = render();
    EXPECT_EQ(pixelAt(picture, 50, 125).r, 255);
    // The square picture fills pixels 50 to 150 of the 200-pixel width, that is points 25 to 75,
    // so (10, 125) is a black bar.
    EXPECT_EQ(pixelAt(picture, 10, 125).r, 0) << "a narrower frame leaves black bars";

    // 160 × 90 points become 320 × 180 pixels after layout, the second recorded size.
    video->setFrame({ 0, 100, 160, 90 });
    video->layoutIfNeeded();
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>> { { 200, 100 }, { 320, 180 } }));
    // Presenting null drops the frame.
    video->presentFrame(nullptr);
    EXPECT_FALSE(video->hasFrame());
}

TEST_F(DrawingTest, HeadlessACarrierTakesPlanesAndDrawsThemConvertedAtItsRect)
{
    auto video = VideoView::make({ 0, 100, 100, 50 });
    window->addSubview(video);
    // Under the Convert handling the headless backend starts with, a video view takes planes.
    ASSERT_TRUE(video->takesPlanes());
    auto planes = std::make_shared<SolidPlanes>(0xffff0000); // opaque red
    // 200 × 100 pixels of carrier; the picture fitted into it is 100 × 100 pixels, centred.
    video->presentFrame(planarFrame(100, 100, planes));
    Image picture = render();
    EXPECT_EQ(pixelAt(picture, 50, 125).r, 255);
    EXPECT_EQ(pixelAt(picture, 50, 125).g, 0);
    // Points 25 to 75 hold the picture, so (26, 101) is inside it and 24 and 76 are bars.
    EXPECT_EQ(pixelAt(picture, 26, 101).r, 255) << "the picture starts at the carrier's rect";
    EXPECT_EQ(pixelAt(picture, 24, 125).r, 0) << "black bars either side";
    EXPECT_EQ(pixelAt(picture, 76, 125).r, 0);
    // A second render must reuse the frame converted by the first.
    render();
    EXPECT_EQ(planes->conversions, 1) << "converted once per picture, not per draw";
    EXPECT_TRUE(VideoView::composedLayers(*window).empty()) << "nothing for a backend to compose";
}

TEST_F(DrawingTest, AComposingBackendGetsThePlanesAndTheDrawingLeavesTheirRectClear)
{
    // For this test only, planes go to the backend to compose instead of being converted.
    PlaneHandlingScope composing(VideoView::PlaneHandling::Compose);
    auto holder = View::make({ 0, 100, 100, 50 });
    auto video = VideoView::make({ 0, 0, 100, 50 });
    auto overlay = View::make({ 40, 10, 20, 10 }); // the play page's controls over the picture
    overlay->setBackgroundColor(Color::whiteColor());
    holder->addSubview(video);
    holder->addSubview(overlay);
    window->addSubview(holder);
    auto planes = std::make_shared<SolidPlanes>(0xffff0000);
    video->presentFrame(planarFrame(100, 100, planes));

    auto layers = VideoView::composedLayers(*window);
    ASSERT_EQ(layers.size(), 1u);
    // The picture, 50 × 50 points, is centred in the 100 × 50 view at window y 100: x 25, y 100.
    EXPECT_EQ(layers[0].picture, (Rect { 25, 100, 50, 50 })) << "window points";
    EXPECT_EQ(layers[0].visible, layers[0].picture);
    EXPECT_EQ(layers[0].planes, planes);
    Image drawing = render();
    // Under the picture the drawing is left transparent so the composed picture shows through.
    EXPECT_EQ(pixelAt(drawing, 30, 140).a, 0) << "the picture shows through";
    // The overlay spans window x 40 to 60 and y 110 to 120, drawn opaque over the picture.
    EXPECT_EQ(pixelAt(drawing, 50, 115).r, 255) << "the overlay stays above it";
    EXPECT_EQ(pixelAt(drawing, 50, 115).a, 255);
    EXPECT_EQ(pixelAt(drawing, 10, 125).a, 255) << "the bars are drawn";
    EXPECT_EQ(planes->conversions, 0);

    // A new picture of the same size changes the window's picture, not its drawing.
    window->takeDamage();
    VideoView::takeComposedChange();
    video->presentFrame(planarFrame(100, 100, std::make_shared<SolidPlanes>(0xff00ff00)));
    // takeComposedChange reports a change once and then clears it.
    EXPECT_TRUE(VideoView::takeComposedChange());
    EXPECT_FALSE(VideoView::takeComposedChange());
    EXPECT_FALSE(window->hasDamage());
    // A 100 × 60 frame makes a picture of another shape, so the clear rect moves and the window is
    // damaged.
    video->presentFrame(planarFrame(100, 60, planes));
    EXPECT_TRUE(window->hasDamage()) << "another size moves the clear rect";

    holder->setClipsToBounds(true);
    // The 50 × 30 picture is centred in the 100 × 50 view at x 25 and y 100 + 10; the holder,
    // clipped at 30 points, ends at y 130, so 20 points of it are visible.
    holder->setFrame({ 0, 100, 100, 30 });
    layers = VideoView::composedLayers(*window);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].picture, (Rect { 25, 110, 50, 30 }));
    EXPECT_EQ(layers[0].visible, (Rect { 25, 110, 50, 20 })) << "clipped by its superview";
    // A hidden superview removes the carrier from the composed layers, and so does leaving the
    // window, even once the holder is shown again.
    holder->setHidden(true);
    EXPECT_TRUE(VideoView::composedLayers(*window).empty());
    video->removeFromSuperview();
    holder->setHidden(false);
    EXPECT_TRUE(VideoView::composedLayers(*window).empty()) << "only carriers in the window";
}

TEST_F(DrawingTest, ABackendThatRefusesPlanesGetsArgbFrames)
{
    PlaneHandlingScope refusing(VideoView::PlaneHandling::Refuse);
    // Under the Refuse handling a new video view takes no planes, so it is handed ARGB frames.
    EXPECT_FALSE(VideoView::make()->takesPlanes());
}

TEST_F(DrawingTest, ASpinnerShowsItsStepInItsColourWhereverItIsAndHowEverItIsTurned)
{
    // Spinners of one look share their drawn steps: each must still show its own place, step,
    // colour and turn.
    window->setBackgroundColor(Color::blackColor());
    auto first = ActivityIndicatorView::make(ActivityIndicatorView::Style::WhiteLarge);
    auto second = ActivityIndicatorView::make(ActivityIndicatorView::Style::WhiteLarge);
    first->setCenter({ 100, 100 });
    second->setCenter({ 200, 300 });
    second->setColor(Color::redColor());
    window->addSubview(first);
    window->addSubview(second);
    first->startAnimating();
    second->startAnimating();
    // Over the black window: the step's spoke (the top one at first) is the brightest, the ones
    // behind it fade (the right one is three steps ahead, so nine behind).
    Image picture = render();
    // The points 13 points above and 13 to the right of the first spinner's centre sit on its top
    // and right spokes.
    Rgba top = pixelAt(picture, 100, 87), right = pixelAt(picture, 113, 100);
    EXPECT_EQ(top.r, 255);
    EXPECT_EQ(top.b, 255);
    EXPECT_LT(right.r, top.r / 2);
    EXPECT_GT(right.r, 0);
    Rgba redTop = pixelAt(picture, 200, 287);
    EXPECT_EQ(redTop.r, 255);
    EXPECT_EQ(redTop.g, 0);

    // A quarter turn moves the top spoke to the right and the right spoke to the bottom, while the
    // first spinner keeps its own turn.
    second->setTransform(AffineTransform::makeRotation(M_PI / 2));
    picture = render();
    EXPECT_EQ(pixelAt(picture, 213, 300).r, 255) << "turned a quarter, top to the right";
    EXPECT_LT(pixelAt(picture, 200, 313).r, 128) << "and right to the bottom";
    EXPECT_EQ(pixelAt(picture, 100, 87).r, top.r) << "the other one as it was";
}

// Every kit/ui control on one page. Runs in a window (or headless with --headless), or writes
// the page as a PNG with --snapshot FILE. --page lists shows the lists instead (GalleryLists),
// --page controllers the pages, alerts, toasts and web view (GalleryControllers).

#include "GalleryColors.h"
#include "GalleryControllers.h"
#include "GalleryLists.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Resources.h"
#include "kit/ui/Slider.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/VideoView.h"
#include "kit/ui/ViewController.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

using namespace kit;

namespace {

// The dark gray shared by the custom button, the indicator strip and the panel of named pictures.
const Color kDark = Color::rgb(50, 49, 55);

std::shared_ptr<Label> makeLabel(const Rect& frame, const std::string& text, const Font& font,
    const Color& color = Color::blackColor())
{
    auto label = Label::make(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

// Fills tightly packed 32-bit pixels, stride width * 4 bytes. Red grows left to right, green grows
// top to bottom, blue stays at 0x80 and alpha is opaque; for a width of 120, x = 60 gives red 255
// * 60 / 120 = 127.
std::shared_ptr<VideoFrame> testPattern(int width, int height)
{
    auto frame = std::make_shared<VideoFrame>();
    frame->width = width;
    frame->height = height;
    frame->stride = width * 4;
    frame->pixels.resize(static_cast<size_t>(frame->stride) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto* pixel = &frame->pixels[static_cast<size_t>(y) * frame->stride + static_cast<size_t>(x) * 4];
            std::uint32_t argb = 0xff000000u | std::uint32_t(255 * x / width) << 16
                | std::uint32_t(255 * y / height) << 8 | 0x80u;
            // memcpy stores the word in the machine's byte order.
            std::memcpy(pixel, &argb, 4);
        }
    }
    return frame;
}

// Lays each section out at fixed points on a 320-wide page, stacked downward: header 0–64, labels
// from 68, buttons at 142, slider and switch at 184, dark strip at 220, image views at 270, named
// pictures at 326, video and gesture pad at 460, animated dot at 536.
class GalleryPage : public ViewController {
protected:
    void viewDidLoad() override
    {
        auto root = view();
        root->setBackgroundColor(Color::whiteColor());
        addHeader(*root);
        addLabels(*root);
        addButtons(*root);
        addValueControls(*root);
        addDarkStrip(*root);
        addImageViews(*root);
        addNamedImages(*root);
        addVideoAndGestures(*root);
    }

    void viewDidAppear(bool) override
    {
        // Light status bar text, set again each time the page appears.
        Application::shared().setStatusBarStyle(Application::StatusBarStyle::LightContent);
    }

private:
    void addHeader(View& root)
    {
        auto header = View::make({ 0, 0, 320, 64 });
        header->setBackgroundColor(GalleryColors::accent());
        header->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
        // The title fills the header's lower 44 points, from y 20.
        auto title = makeLabel({ 0, 20, 320, 44 }, "控件一览 Gallery", Font::boldSystem(18), Color::whiteColor());
        title->setTextAlignment(TextAlignment::Center);
        title->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
        header->addSubview(title);
        root.addSubview(header);
    }

    void addLabels(View& root)
    {
        root.addSubview(
            makeLabel({ 10, 68, 300, 18 }, "系统字体 System 15 — 稍等,影片正在玩命加载！", Font::system(15)));
        root.addSubview(makeLabel({ 10, 86, 150, 18 }, "Helvetica-Bold 默认名字", Font::named("Helvetica-Bold", 14)));
        root.addSubview(makeLabel({ 165, 86, 145, 18 }, "UltraLight 35%", Font::named("HelveticaNeue-UltraLight", 14)));
        auto wrapped = makeLabel({ 10, 104, 300, 34 },
            "Arial 12: 两行文字，放不下的部分以省略号结尾，这是一段很长很长很长很长很长很长的说明文字。",
            Font::named("Arial", 12), Color::darkGrayColor());
        // Up to two lines in a 34-point frame.
        wrapped->setNumberOfLines(2);
        root.addSubview(wrapped);
    }

    void addButtons(View& root)
    {
        auto custom = Button::make(Button::Type::Custom, { 10, 142, 70, 36 });
        custom->setBackgroundColor(kDark);
        custom->layer().setCornerRadius(6);
        custom->setImage(Image::named("全屏播放-收藏按钮"));
        custom->setImage(Image::named("全屏播放-收藏按钮-点击效果"), ControlState::Selected);
        custom->setTitle("收藏");
        custom->setTitle("已收藏", ControlState::Selected);
        custom->titleLabel()->setFont(Font::system(13));
        // Each tap flips the selected state, switching image and title between the normal and
        // Selected variants set above.
        custom->addAction(ControlEvent::TouchUpInside, [](Control& c) { c.setSelected(!c.isSelected()); });
        root.addSubview(custom);

        auto system = Button::make(Button::Type::System, { 86, 142, 70, 36 });
        system->setImage(Image::named("搜索-结果-返回按钮"));
        system->setTitle("返回");
        system->setImageEdgeInsets({ 0, -10, 0, 8 });
        system->setTitleEdgeInsets({ 0, -10, -2, 0 });
        root.addSubview(system);

        auto disabled = Button::make(Button::Type::System, { 162, 142, 70, 36 });
        disabled->setTitle("不可用");
        disabled->setEnabled(false);
        root.addSubview(disabled);

        auto stretched = Button::make(Button::Type::Custom, { 238, 142, 72, 36 });
        // Made resizable, so the image stretches over the 72 by 36 button.
        stretched->setBackgroundImage(Image::named("全屏播放-集数框-选中下载").resizable({ 5, 5, 40, 40 }));
        stretched->setTitle("第12集");
        stretched->setTitleColor(GalleryColors::accent());
        stretched->titleLabel()->setFont(Font::system(13));
        root.addSubview(stretched);
    }

    void addValueControls(View& root)
    {
        auto slider = Slider::make({ 10, 184, 230, 30 });
        slider->setMinimumTrackTintColor(GalleryColors::accent());
        slider->setThumbImage(Image::named("全屏播放-播放进度按钮"));
        slider->setValue(0.35);
        root.addSubview(slider);
        auto toggle = Switch::make({ 255, 184 });
        toggle->setOn(true);
        root.addSubview(toggle);
    }

    void addDarkStrip(View& root)
    {
        auto strip = View::make({ 0, 220, 320, 44 });
        strip->setBackgroundColor(kDark);
        auto pages = PageControl::make({ 10, 4, 120, 36 });
        pages->setNumberOfPages(5);
        pages->setCurrentPage(2);
        strip->addSubview(pages);
        // Two spinners on the dark strip, large white and gray, animating from the start.
        auto large = ActivityIndicatorView::make(ActivityIndicatorView::Style::WhiteLarge);
        large->setCenter({ 170, 22 });
        large->startAnimating();
        strip->addSubview(large);
        auto gray = ActivityIndicatorView::make(ActivityIndicatorView::Style::Gray);
        gray->setCenter({ 215, 22 });
        gray->startAnimating();
        strip->addSubview(gray);
        auto shadowed = View::make({ 250, 8, 56, 28 });
        shadowed->setBackgroundColor(Color::whiteColor());
        shadowed->layer().setCornerRadius(4);
        // A zero offset spreads the shadow evenly around the rounded white box.
        shadowed->layer().setShadowOpacity(0.8);
        shadowed->layer().setShadowRadius(4);
        shadowed->layer().setShadowOffset({ 0, 0 });
        shadowed->layer().setBorderWidth(1);
        shadowed->layer().setBorderColor(GalleryColors::accent());
        strip->addSubview(shadowed);
        root.addSubview(strip);
    }

    void addImageViews(View& root)
    {
        const ContentMode modes[] = { ContentMode::ScaleToFill, ContentMode::AspectFit, ContentMode::AspectFill,
            ContentMode::Center };
        // Four views 76 points apart (x = 10, 86, 162, 238), each 70 by 50 with the same image,
        // one per content mode; clipping keeps AspectFill and Center inside the border.
        for (int i = 0; i < 4; ++i) {
            auto image = ImageView::make(Rect { 10.0 + i * 76, 270, 70, 50 });
            image->setImage(Image::named("默认加载图"));
            image->setContentMode(modes[i]);
            image->setClipsToBounds(true);
            image->layer().setBorderWidth(0.5);
            image->layer().setBorderColor(Color::lightGrayColor());
            root.addSubview(image);
        }
    }

    void addNamedImages(View& root)
    {
        auto panel = View::make({ 0, 326, 320, 128 });
        panel->setBackgroundColor(kDark);
        int index = 0;
        for (const char* name : Resources::pictureNames()) {
            // Eleven columns 28 points apart and rows 30 points apart: index 12 lands in row 1,
            // column 1, at 34, 36; the panel's 128 points fit four rows (6 + 3 * 30 + 24 = 120).
            int column = index % 11, row = index / 11;
            auto image = ImageView::make(Rect { 6.0 + column * 28.0, 6.0 + row * 30.0, 24, 24 });
            image->setImage(Image::named(name));
            image->setContentMode(ContentMode::AspectFit);
            panel->addSubview(image);
            ++index;
        }
        root.addSubview(panel);
    }

    void addVideoAndGestures(View& root)
    {
        auto video = VideoView::make({ 10, 460, 120, 68 });
        // Sized in the view's pixels, not its points, so the pattern maps one to one.
        video->presentFrame(testPattern(video->pixelWidth(), video->pixelHeight()));
        root.addSubview(video);

        auto pad = View::make({ 140, 460, 170, 68 });
        pad->setBackgroundColor(Color::rgb(243, 243, 243));
        pad->layer().setBorderWidth(1);
        pad->layer().setBorderColor(Color::rgb(230, 230, 230));
        auto status = makeLabel({ 0, 0, 170, 68 }, "单击、双击或拖动", Font::system(14), Color::rgb(153, 153, 153));
        status->setTextAlignment(TextAlignment::Center);
        status->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
        pad->addSubview(status);
        // The recognizers, attached to the label's own superview, hold the label only weakly.
        std::weak_ptr<Label> weakStatus = status;
        auto single = TapGestureRecognizer::make(1);
        auto twice = TapGestureRecognizer::make(2);
        // A single tap waits for the double tap to fail, so a double tap reports only the double.
        single->requireToFail(twice);
        single->onAction = [weakStatus](GestureRecognizer&) {
            if (auto s = weakStatus.lock())
                s->setText("单击");
        };
        twice->onAction = [weakStatus](GestureRecognizer&) {
            if (auto s = weakStatus.lock())
                s->setText("双击");
        };
        auto pan = PanGestureRecognizer::make();
        pan->onAction = [weakStatus](GestureRecognizer& r) {
            auto s = weakStatus.lock();
            if (!s)
                return;
            // %.0f rounds the translation to whole points, and the 64-byte buffer bounds the text.
            Point t = static_cast<PanGestureRecognizer&>(r).translationInView(nullptr);
            char text[64];
            std::snprintf(text, sizeof text, "拖动 %.0f, %.0f", t.x, t.y);
            s->setText(text);
        };
        pad->addGestureRecognizer(single);
        pad->addGestureRecognizer(twice);
        pad->addGestureRecognizer(pan);
        root.addSubview(pad);

        auto box = View::make({ 10, 536, 24, 24 });
        box->setBackgroundColor(GalleryColors::accent());
        box->layer().setCornerRadius(12);
        root.addSubview(box);
        auto animate = Button::make(Button::Type::System, { 230, 532, 80, 32 });
        animate->setTitle("动画");
        std::weak_ptr<View> weakBox = box;
        animate->addAction(ControlEvent::TouchUpInside, [weakBox](Control&) {
            auto b = weakBox.lock();
            if (!b)
                return;
            // The dot starts centered at x 22 (10 + 12); each press sends it to 190 when it is
            // left of 100 and back to 22 otherwise, over 0.6 seconds.
            double target = b->center().x < 100 ? 190 : 22;
            View::animate(0.6, [&] { b->setCenter({ target, b->center().y }); });
        });
        root.addSubview(animate);
    }
};

// Holds the chosen page and, after launch, the window showing it, so neither goes away while the
// application runs.
class GalleryDelegate : public ApplicationDelegate {
public:
    explicit GalleryDelegate(std::shared_ptr<ViewController> page)
        : m_page(std::move(page))
    {
    }

    bool didFinishLaunching(Application&, const LaunchOptions&) override
    {
        m_window = Window::make();
        m_window->setRootViewController(m_page);
        m_window->makeKeyAndVisible();
        return true;
    }

private:
    std::shared_ptr<ViewController> m_page;
    std::shared_ptr<Window> m_window;
};

std::shared_ptr<ViewController> chosenPage(int argc, char** argv)
{
    // i + 1 < argc ensures a value follows; the first --page with lists or controllers wins, and
    // any other value, or none, gives the control page.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--page") == 0 && std::strcmp(argv[i + 1], "lists") == 0)
            return makeListsGalleryPage();
        if (std::strcmp(argv[i], "--page") == 0 && std::strcmp(argv[i + 1], "controllers") == 0)
            return makeControllersGalleryPage();
    }
    return std::make_shared<GalleryPage>();
}

} // namespace

int main(int argc, char** argv)
{
    // Only the first --snapshot followed by a file name counts. The application launches, its key
    // window is written to that file and it is terminated without running. The exit is 0 when
    // written and 1 when there is no key window or the write fails.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--snapshot") != 0)
            continue;
        auto& application = Application::shared();
        application.setDelegate(std::make_shared<GalleryDelegate>(chosenPage(argc, argv)));
        application.launch();
        auto window = application.keyWindow();
        bool written = window && Renderer::snapshot(*window, argv[i + 1]);
        application.terminate();
        application.setDelegate(nullptr);
        return written ? 0 : 1;
    }
    // The application reads the rest of the command line; --page and its value are ours.
    std::vector<const char*> rest;
    for (int i = 0; i < argc; ++i) {
        // --page and its value are left out; a --page with nothing after it, like a trailing
        // --snapshot, is passed on as it stands.
        if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc)
            ++i;
        else
            rest.push_back(argv[i]);
    }
    auto options = Application::RunOptions::parse(static_cast<int>(rest.size()), rest.data());
    if (!options.error.empty()) {
        std::cerr << "nurrivideo-gallery: " << options.error << '\n';
        // Exit 2 for a command line the application rejects, kept apart from a failed snapshot's
        // 1.
        return 2;
    }
    // chosenPage reads the full command line, --page included.
    return Application::shared().run(options, std::make_shared<GalleryDelegate>(chosenPage(argc, argv)));
}

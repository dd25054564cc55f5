#include "UiTest.h"

#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Clipboard.h"
#include "kit/ui/Device.h"
#include "kit/ui/Label.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/SdlBackend.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"

#include <SDL.h>
#include <cairo.h>

#include <cstring>

using namespace kit;

namespace {

void push(SDL_Event event)
{
    SDL_PushEvent(&event);
}

void pushMouse(Uint32 type, int x, int y)
{
    SDL_Event event {};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    push(event);
}

void pushKey(SDL_Keycode key, Uint16 modifiers = KMOD_NONE)
{
    SDL_Event event {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    push(event);
}

// A composition as an input method sends it with extended editing events on: the whole text,
// allocated for the receiver to free.
void pushComposition(const std::string& text)
{
    SDL_Event event {};
    event.type = SDL_TEXTEDITING_EXT;
    event.editExt.text = SDL_strdup(text.c_str());
    event.editExt.start = 0;
    event.editExt.length = 0;
    push(event);
}

// A commit as SDL hands it over: in pieces that fit its text event, cut between characters.
void pushCommit(const std::string& text)
{
    constexpr std::size_t kRoom = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.size(), start + kRoom);
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        SDL_Event event {};
        event.type = SDL_TEXTINPUT;
        text.copy(event.text.text, end - start, start);
        push(event);
        start = end;
    }
}

// Pixels of the SDL window that differ from what the renderer draws of the whole window.
int differingPixels(SDL_Window* sdlWindow, Window& window)
{
    SDL_Surface* shown = SDL_GetWindowSurface(sdlWindow);
    Image full = Renderer::renderWindow(window);
    int differing = 0;
    for (int y = 0; y < shown->h; ++y) {
        for (int x = 0; x < shown->w; ++x) {
            std::uint32_t a = 0, b = 0;
            std::memcpy(&a, static_cast<const std::uint8_t*>(shown->pixels) + y * shown->pitch + x * 4, 4);
            std::memcpy(&b,
                cairo_image_surface_get_data(full.surface()) + y * cairo_image_surface_get_stride(full.surface())
                    + x * 4,
                4);
            differing += (a & 0xffffff) != (b & 0xffffff);
        }
    }
    return differing;
}

// The window the backend has open: SDL numbers windows on through the process, so its id depends
// on the cases that ran before.
SDL_Window* openSdlWindow()
{
    for (Uint32 id = 1; id < 1000; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id))
            return window;
    }
    return nullptr;
}

} // namespace

// The SDL window on SDL's dummy display: no screen needed.
class SdlBackendTest : public UiTest {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        UiTest::SetUp();
    }
};

TEST_F(SdlBackendTest, ThePhoneWindowTakesTheMouseAsAFingerAndKeysForTheDevice)
{
    auto& application = Application::shared();
    application.launch();
    auto window = makeWindow();
    window->setRootViewController(ViewController::make());
    auto button = Button::make(Button::Type::Custom, { 20, 20, 100, 100 });
    int taps = 0;
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    window->addSubview(button);

    SdlBackend backend(2); // the dummy display is too small for scale 2 to be chosen
    ASSERT_TRUE(backend.open());
    EXPECT_EQ(backend.windowPixelSize(), (Size { 640, 1136 }));
    backend.pump();
    EXPECT_EQ(backend.framesDrawn(), 1);
    backend.pump();
    EXPECT_EQ(backend.framesDrawn(), 1) << "nothing changed, nothing drawn";

    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    pushMouse(SDL_MOUSEBUTTONUP, 100, 100);
    backend.pump();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(backend.framesDrawn(), 2) << "the button's highlight changed";

    pushKey(SDLK_F2);
    backend.pump();
    EXPECT_EQ(Device::current().orientation(), DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(backend.windowPixelSize(), (Size { 1136, 640 }));

    pushKey(SDLK_F3);
    backend.pump();
    EXPECT_EQ(application.state(), Application::State::Background);
    pushKey(SDLK_F3);
    backend.pump();
    EXPECT_EQ(application.state(), Application::State::Active);

    loop().post([] { Application::shared().handleKey(Key::Quit); });
    EXPECT_EQ(backend.run(), 0) << "run() ends with the normal shutdown";
    EXPECT_TRUE(application.isTerminated());
}

// A long Chinese composition arrives whole through the extended editing event and is committed
// as one edit however many pieces SDL cut it into; the editing keys, the desktop's clipboard and
// the wheel reach the app too.
TEST_F(SdlBackendTest, TheWindowTakesLongCompositionsEditingKeysTheClipboardAndTheWheel)
{
    Application::shared().launch();
    auto window = makeWindow();
    auto list = ScrollView::make({ 0, 200, 320, 368 });
    list->setContentSize({ 320, 2000 });
    window->addSubview(list);
    auto field = TextField::make({ 20, 100, 280, 30 });
    window->addSubview(field);
    int changes = 0;
    field->addAction(ControlEvent::EditingChanged, [&](Control&) { ++changes; });
    ASSERT_TRUE(field->becomeFirstResponder());
    SdlBackend backend(1);
    ASSERT_TRUE(backend.open());
    backend.pump();

    std::string thirty;
    for (int i = 0; i < 3; ++i)
        thirty += "中华人民共和国的电视剧";
    thirty.resize(30 * 3);
    pushComposition(thirty);
    backend.pump();
    EXPECT_EQ(field->markedText(), thirty) << "no composition is cut short";
    pushCommit(thirty);
    backend.pump();
    EXPECT_EQ(field->text(), thirty);
    EXPECT_EQ(changes, 1) << "committed whole, in one edit";
    EXPECT_EQ(field->markedText(), "");

    pushKey(SDLK_HOME);
    pushKey(SDLK_RIGHT, KMOD_LSHIFT);
    pushKey(SDLK_RIGHT, KMOD_LSHIFT);
    pushKey(SDLK_c, KMOD_LCTRL);
    pushKey(SDLK_DELETE);
    backend.pump();
    EXPECT_EQ(Clipboard::shared().text(), "中华");
    char* desktop = SDL_GetClipboardText();
    EXPECT_STREQ(desktop, "中华") << "the desktop's clipboard";
    SDL_free(desktop);
    EXPECT_EQ(field->text(), thirty.substr(6));
    SDL_SetClipboardText("新闻");
    pushKey(SDLK_v, KMOD_LCTRL);
    backend.pump();
    EXPECT_EQ(field->text().substr(0, 6), "新闻");

    SDL_Event wheel {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = -1.5; // towards the user: down the list
    wheel.wheel.mouseX = 160;
    wheel.wheel.mouseY = 300;
    push(wheel);
    backend.pump();
    EXPECT_GT(list->contentOffset().y, 0);
}

// The window takes two pixels per point where the phone screen fits the display's usable area
// with its frame, in either orientation; else 1.5, else 1.
TEST(ScreenTest, TheScaleFitsTheDisplay)
{
    const struct {
        Size usable;
        double scale;
    } cases[] = {
        { { 2560, 1400 }, 2 },
        { { 1280, 1400 }, 2 },
        { { 1920, 1080 }, 1.5 },
        { { 1920, 1040 }, 1.5 },
        { { 1080, 1880 }, 1.5 },
        { { 1366, 728 }, 1 },
        { { 1024, 768 }, 1 },
        { { 800, 600 }, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Screen::fittingScale(c.usable), c.scale) << c.usable.width << "x" << c.usable.height;
}

// A window's frame is moved back within the display's usable area as little as it takes; one larger
// than the area keeps its left (or top) edge on it.
TEST(SdlBackendPlacement, AWindowIsKeptWithinTheUsableArea)
{
    const Rect area { 0, 32, 1280, 1368 };
    const struct {
        const char* name;
        Rect frame;
        Point placed;
    } cases[] = {
        { "inside", { 320, 132, 640, 1136 }, { 320, 132 } },
        { "turned past the right edge", { 320, 132, 1136, 640 }, { 144, 132 } },
        { "past the bottom", { 100, 1000, 640, 600 }, { 100, 800 } },
        { "left of the area, above it", { -50, 0, 640, 400 }, { 0, 32 } },
        { "wider and taller than the area", { 500, 500, 1500, 1500 }, { 0, 32 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SdlBackend::keptWithin(c.frame, area), Rect(c.placed, c.frame.size)) << c.name;
    EXPECT_EQ(SdlBackend::keptWithin({ 1500, 10, 600, 300 }, { 1280, 0, 1920, 1080 }), Rect(1500, 10, 600, 300))
        << "on a second display";
}

// Turned to landscape near the display's right edge, the window moves back onto the display.
TEST_F(SdlBackendTest, ATurnedWindowStaysOnTheDisplay)
{
    Application::shared().launch();
    auto window = makeWindow();
    window->setRootViewController(ViewController::make());
    SdlBackend backend(1);
    ASSERT_TRUE(backend.open());
    SDL_Window* sdlWindow = openSdlWindow();
    ASSERT_NE(sdlWindow, nullptr);
    SDL_Rect usable {};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(sdlWindow), &usable), 0);
    ASSERT_GE(usable.w, 568);
    SDL_SetWindowPosition(sdlWindow, usable.x + usable.w - 330, usable.y);
    backend.pump();

    pushKey(SDLK_F2);
    backend.pump();
    ASSERT_EQ(backend.windowPixelSize(), (Size { 568, 320 }));
    int x = 0, y = 0;
    SDL_GetWindowPosition(sdlWindow, &x, &y);
    EXPECT_EQ(x, usable.x + usable.w - 568) << "moved back as far as it takes";
    EXPECT_EQ(y, usable.y);
}

// Only the changed parts are drawn and copied to the window, which must still show the whole
// window as a full draw does.
TEST_F(SdlBackendTest, TheWindowShowsWhatAFullDrawShowsAfterEachChange)
{
    Application::shared().launch();
    Application::shared().setStatusBarHidden(true);
    auto window = makeWindow();
    window->setBackgroundColor(Color::whiteColor());
    auto label = Label::make({ 20, 100, 200, 30 });
    label->setText("before");
    auto box = View::make({ 40, 300, 100, 100 });
    box->setBackgroundColor(Color::rgb(0, 161, 141));
    window->addSubview(label);
    window->addSubview(box);

    SdlBackend backend;
    ASSERT_TRUE(backend.open());
    backend.pump();
    SDL_Window* sdlWindow = openSdlWindow();
    ASSERT_NE(sdlWindow, nullptr);
    EXPECT_EQ(differingPixels(sdlWindow, *window), 0);

    label->setText("after, and longer");
    box->setCenter({ 200, 500 });
    int before = backend.framesDrawn();
    backend.pump();
    EXPECT_EQ(backend.framesDrawn(), before + 1);
    EXPECT_EQ(differingPixels(sdlWindow, *window), 0);
}

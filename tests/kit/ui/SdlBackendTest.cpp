#include "UiTest.h"

#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/Label.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/SdlBackend.h"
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

void pushKey(SDL_Keycode key)
{
    SDL_Event event {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    push(event);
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
            std::memcpy(&b, cairo_image_surface_get_data(full.surface()) + y * cairo_image_surface_get_stride(full.surface()) + x * 4, 4);
            differing += (a & 0xffffff) != (b & 0xffffff);
        }
    }
    return differing;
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

    SdlBackend backend;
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
    SDL_Window* sdlWindow = SDL_GetWindowFromID(1);
    ASSERT_NE(sdlWindow, nullptr);
    EXPECT_EQ(differingPixels(sdlWindow, *window), 0);

    label->setText("after, and longer");
    box->setCenter({ 200, 500 });
    int before = backend.framesDrawn();
    backend.pump();
    EXPECT_EQ(backend.framesDrawn(), before + 1);
    EXPECT_EQ(differingPixels(sdlWindow, *window), 0);
}

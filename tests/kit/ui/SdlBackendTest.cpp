#include "UiTest.h"

#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/SdlBackend.h"
#include "kit/ui/ViewController.h"

#include <SDL.h>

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

#include "kit/ui/SdlBackend.h"

#include "kit/base/RunLoop.h"
#include "kit/ui/Animator.h"
#include "kit/ui/DamageRegion.h"
#include "kit/ui/Application.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace kit {

namespace {

// Longest sleep when nothing is scheduled: the loop still looks at the window now and then.
constexpr int kIdleMilliseconds = 500;

} // namespace

struct SdlBackend::Impl {
    SDL_Window* window { nullptr };
    cairo_surface_t* surface { nullptr };
    // The Cairo surface's pixels as SDL sees them, to copy the changed parts to the window.
    SDL_Surface* pixels { nullptr };
    // The window's own surface, as last drawn into.
    SDL_Surface* windowSurface { nullptr };
    int width { 0 };
    int height { 0 };
    Uint32 wakeEvent { 0 };
    bool mouseDown { false };
    bool textInputActive { false };
    bool screenSaverDisabled { false };
    bool animatedLastFrame { false };
    std::string shownClock;
    Uint64 lastPresent { 0 };
    // Seconds between two refreshes of the display.
    double refreshInterval { 1.0 / 60 };
    int frames { 0 };

    ~Impl() { close(); }

    void close()
    {
        if (!window)
            return;
        RunLoop::main().setWakeHandler({});
        releaseSurface();
        SDL_DestroyWindow(window);
        // SDL stays initialised: quitting would unload the X libraries it opened, and what they
        // keep for the process could no longer be told apart from our own leaks.
        window = nullptr;
    }

    void releaseSurface()
    {
        if (pixels)
            SDL_FreeSurface(pixels);
        if (surface)
            cairo_surface_destroy(surface);
        pixels = nullptr;
        surface = nullptr;
    }

    // Keeps the window and its drawing surface at the screen's pixel size.
    void fitToScreen()
    {
        Size size = Screen::main().pixelSize();
        int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
        if (w == width && h == height && surface)
            return;
        width = w;
        height = h;
        SDL_SetWindowSize(window, w, h);
        releaseSurface();
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        // Cairo's ARGB32 is 32-bit native-endian, which SDL calls ARGB8888.
        pixels = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(surface), w, h, 32,
            cairo_image_surface_get_stride(surface), SDL_PIXELFORMAT_ARGB8888);
        if (pixels)
            SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);
        if (auto key = Application::shared().keyWindow())
            key->markNeedsDisplay();
    }

    void followApplication()
    {
        auto& application = Application::shared();
        if (application.isIdleTimerDisabled() != screenSaverDisabled) {
            screenSaverDisabled = application.isIdleTimerDisabled();
            screenSaverDisabled ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        }
        auto key = application.keyWindow();
        auto input = key ? key->focusedTextInput() : nullptr;
        if ((input != nullptr) != textInputActive) {
            textInputActive = input != nullptr;
            textInputActive ? SDL_StartTextInput() : SDL_StopTextInput();
        }
        if (input) {
            double scale = Screen::main().scale();
            Rect r = input->textInputRect();
            SDL_Rect rect { int(r.x() * scale), int(r.y() * scale), int(r.width() * scale), int(r.height() * scale) };
            SDL_SetTextInputRect(&rect);
        }
        fitToScreen();
    }

    // The status bar's clock is drawn again when its minute turns.
    void followClock(Window& key)
    {
        std::string clock = Renderer::clockText();
        if (clock == shownClock)
            return;
        shownClock = clock;
        key.addDamage(Renderer::statusBarRect(key));
    }

    // Whether the window has something to show: changes, or an animation running (or just ended).
    bool hasChanges()
    {
        auto key = Application::shared().keyWindow();
        if (!key || !surface || !pixels)
            return false;
        key->layoutIfNeeded();
        bool animating = Animator::shared().isAnimating();
        if (animating || animatedLastFrame)
            key->markNeedsDisplay();
        animatedLastFrame = animating;
        followClock(*key);
        return key->hasDamage();
    }

    // Draws only the parts that changed into the kept surface and copies only those to the window.
    void draw()
    {
        auto key = Application::shared().keyWindow();
        if (!hasChanges())
            return;
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (!target)
            return;
        // A new window surface (a resize) holds nothing of ours yet.
        if (target != windowSurface) {
            windowSurface = target;
            key->markNeedsDisplay();
        }
        auto rects = Renderer::redraw(surface, *key, key->takeDamage());
        std::vector<SDL_Rect> changed;
        for (const PixelRect& r : rects) {
            SDL_Rect area { r.x, r.y, r.width, r.height };
            SDL_Rect into = area;
            SDL_BlitSurface(pixels, &area, target, &into);
            changed.push_back(area);
        }
        if (changed.empty())
            return;
        SDL_UpdateWindowSurfaceRects(window, changed.data(), static_cast<int>(changed.size()));
        lastPresent = SDL_GetPerformanceCounter();
        ++frames;
    }

    // Milliseconds until the display is ready for the next picture (one per refresh).
    int millisecondsUntilNextPresent() const
    {
        double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - lastPresent) / SDL_GetPerformanceFrequency();
        return std::max(0, static_cast<int>(std::ceil((refreshInterval - elapsed) * 1000)));
    }

    void handlePendingEvents()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            handle(event);
        followApplication();
    }

    void sendTouch(TouchPhase phase, int x, int y)
    {
        if (auto key = Application::shared().keyWindow()) {
            double scale = Screen::main().scale();
            key->sendTouch(phase, { x / scale, y / scale });
        }
    }

    void handleKey(const SDL_KeyboardEvent& event)
    {
        auto& application = Application::shared();
        bool shift = event.keysym.mod & KMOD_SHIFT;
        bool control = event.keysym.mod & KMOD_CTRL;
        switch (event.keysym.sym) {
        case SDLK_BACKSPACE:
            return application.handleKey(Key::Backspace);
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return application.handleKey(Key::Return);
        case SDLK_F2:
            return application.handleKey(shift ? Key::RotateOtherWay : Key::Rotate);
        case SDLK_F3:
            return application.handleKey(Key::Home);
        case SDLK_F10:
            return application.handleKey(Key::Quit);
        case SDLK_q:
            if (control)
                application.handleKey(Key::Quit);
            return;
        default:
            return;
        }
    }

    void handle(const SDL_Event& event)
    {
        auto& application = Application::shared();
        switch (event.type) {
        case SDL_QUIT:
            return application.terminate();
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT)
                return;
            mouseDown = true;
            return sendTouch(TouchPhase::Began, event.button.x, event.button.y);
        case SDL_MOUSEMOTION:
            if (mouseDown)
                sendTouch(TouchPhase::Moved, event.motion.x, event.motion.y);
            return;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !mouseDown)
                return;
            mouseDown = false;
            return sendTouch(TouchPhase::Ended, event.button.x, event.button.y);
        case SDL_KEYDOWN:
            return handleKey(event.key);
        case SDL_TEXTINPUT:
            return application.handleText(event.text.text);
        case SDL_TEXTEDITING:
            return application.handleMarkedText(event.edit.text);
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                application.resignActive();
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                application.becomeActive();
            else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
                if (auto key = application.keyWindow())
                    key->markNeedsDisplay();
            return;
        default:
            return;
        }
    }
};

SdlBackend::SdlBackend()
    : m_impl(std::make_unique<Impl>())
{
}

SdlBackend::~SdlBackend() = default;

bool SdlBackend::open()
{
    if (m_impl->window)
        return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // Cairo draws every pixel: the window's own surface (shared memory on X11) takes the changed
    // rects as they are, where a GPU-emulating texture would redraw the whole window each time.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "SDL: " << SDL_GetError() << '\n';
        return false;
    }
    Size pixels = Screen::main().pixelSize();
    m_impl->window = SDL_CreateWindow("NurriVideo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        static_cast<int>(pixels.width), static_cast<int>(pixels.height), SDL_WINDOW_SHOWN);
    if (!m_impl->window) {
        std::cerr << "SDL: " << SDL_GetError() << '\n';
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_StopTextInput();
    Uint32 wake = SDL_RegisterEvents(1);
    m_impl->wakeEvent = wake;
    RunLoop::main().setWakeHandler([wake] {
        SDL_Event event {};
        event.type = wake;
        SDL_PushEvent(&event);
    });
    SDL_DisplayMode mode {};
    if (SDL_GetWindowDisplayMode(m_impl->window, &mode) == 0 && mode.refresh_rate > 0)
        m_impl->refreshInterval = 1.0 / mode.refresh_rate;
    m_impl->fitToScreen();
    return true;
}

int SdlBackend::run()
{
    if (!open())
        return 1;
    auto& loop = RunLoop::main();
    auto& application = Application::shared();
    while (!application.isTerminated()) {
        loop.runPending();
        m_impl->handlePendingEvents();
        if (application.isTerminated())
            break;
        // At most one picture per refresh of the display, and none while nothing changed.
        int untilPresent = m_impl->millisecondsUntilNextPresent();
        bool changed = m_impl->hasChanges();
        if (changed && untilPresent == 0)
            m_impl->draw();
        double untilTimer = loop.secondsUntilNextTimer();
        int wait = untilTimer < 0 ? kIdleMilliseconds : static_cast<int>(std::ceil(untilTimer * 1000));
        if (changed)
            wait = std::min(wait, std::max(untilPresent, 1));
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, std::clamp(wait, 0, kIdleMilliseconds)))
            m_impl->handle(event);
    }
    m_impl->close();
    return 0;
}

void SdlBackend::pump()
{
    if (!m_impl->window)
        return;
    m_impl->handlePendingEvents();
    m_impl->draw();
}

Size SdlBackend::windowPixelSize() const
{
    if (!m_impl->window)
        return {};
    int w = 0, h = 0;
    SDL_GetWindowSize(m_impl->window, &w, &h);
    return { static_cast<double>(w), static_cast<double>(h) };
}

int SdlBackend::framesDrawn() const
{
    return m_impl->frames;
}

} // namespace kit

#include "kit/ui/SdlBackend.h"

#include "kit/base/RunLoop.h"
#include "kit/ui/Animator.h"
#include "kit/ui/Application.h"
#include "kit/ui/Clipboard.h"
#include "kit/ui/DamageRegion.h"
#include "kit/ui/FramePacer.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SdlPresenter.h"
#include "kit/ui/VideoView.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kit {

namespace {

// Points the content moves for one notch of a mouse wheel; a touchpad sends fractions of one.
constexpr double kWheelPointsPerNotch = 40;
// Longest sleep when nothing is scheduled: the loop still looks at the window now and then.
constexpr double kIdleSeconds = 0.5;

// SDL falls back on these when no display can be reached; they show nothing.
bool showsNothing(const char* driver)
{
    std::string_view name = driver ? driver : "";
    return name == "offscreen" || name == "dummy";
}

bool driverChosenByUser()
{
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return hint && *hint;
}

SDL_Rect caretRect(const TextInputTarget& input, double scale)
{
    Rect r = input.textInputRect();
    return { int(r.x() * scale), int(r.y() * scale), int(r.width() * scale), int(r.height() * scale) };
}

} // namespace

struct SdlBackend::Impl {
    std::optional<double> requestedScale;
    SDL_Window* window { nullptr };
    std::unique_ptr<SdlPresenter> presenter;
    // The window's drawing, kept from frame to frame.
    cairo_surface_t* surface { nullptr };
    // Whether the presenter shows the drawing (it could take the last surface).
    bool attached { false };
    // A composed carrier's picture changed since the window was last presented.
    bool picturesChanged { false };
    int width { 0 };
    int height { 0 };
    Uint32 wakeEvent { 0 };
    // A wake event is in SDL's queue and the loop has not yet taken the posted work: more posts
    // need none of their own. Each push takes SDL's queue lock, which the loop takes to read its
    // events, so a burst of posts from other threads (pictures coming in) would hold the loop up.
    std::shared_ptr<std::atomic<bool>> wakePending { std::make_shared<std::atomic<bool>>(false) };
    bool mouseDown { false };
    bool textInputActive { false };
    SDL_Rect textInputRect {};
    bool screenSaverDisabled { false };
    bool animatedLastFrame { false };
    std::string shownClock;
    FramePacer pacer;
    int frames { 0 };
    std::function<void()> frameObserver;

    ~Impl() { close(); }

    void close()
    {
        if (!window)
            return;
        RunLoop::main().setWakeHandler({});
        Clipboard::shared().disconnect();
        VideoView::setPlaneHandling(VideoView::PlaneHandling::Convert);
        presenter.reset();
        releaseSurface();
        SDL_DestroyWindow(window);
        // SDL stays initialised: quitting would unload the X libraries it opened, and what they
        // keep for the process could no longer be told apart from our own leaks.
        window = nullptr;
    }

    void releaseSurface()
    {
        if (surface)
            cairo_surface_destroy(surface);
        surface = nullptr;
        attached = false;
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
        const int display = SDL_GetWindowDisplayIndex(window);
        SDL_SetWindowSize(window, w, h);
        keepOnDisplay(display);
        releaseSurface();
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        attached = presenter->attach(surface);
        if (auto key = Application::shared().keyWindow())
            key->markNeedsDisplay();
    }

    // A window turned to landscape where it stood in portrait could reach past the display's edge
    // (a 1136-pixel window 320 pixels in on a 1280-pixel screen): it moves back onto the display
    // it was on, within the part that panels and docks leave.
    void keepOnDisplay(int display)
    {
        SDL_Rect usable {};
        if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0)
            return;
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
            top = left = bottom = right = 0;
        int x = 0, y = 0;
        SDL_GetWindowPosition(window, &x, &y);
        const Rect frame { double(x - left), double(y - top), double(width + left + right),
            double(height + top + bottom) };
        const Rect placed = SdlBackend::keptWithin(frame,
            { double(usable.x), double(usable.y), double(usable.w), double(usable.h) });
        if (placed != frame)
            SDL_SetWindowPosition(window, int(placed.x()) + left, int(placed.y()) + top);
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
        // Told only when the caret moved: each change is a message to the input method.
        if (SDL_Rect rect = input ? caretRect(*input, Screen::main().scale()) : SDL_Rect {};
            input && !SDL_RectEquals(&rect, &textInputRect)) {
            textInputRect = rect;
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
        if (!key || !surface || !attached)
            return false;
        key->layoutIfNeeded();
        bool animating = Animator::shared().isAnimating();
        if (animating || animatedLastFrame)
            key->markNeedsDisplay();
        animatedLastFrame = animating;
        followClock(*key);
        picturesChanged = VideoView::takeComposedChange() || picturesChanged;
        return key->hasDamage() || picturesChanged;
    }

    // Draws only the parts that changed into the kept surface and shows only those (with the
    // composed pictures, when the presenter composes).
    void draw()
    {
        auto key = Application::shared().keyWindow();
        if (!hasChanges())
            return;
        double started = seconds();
        auto changed = Renderer::redraw(surface, *key, key->takeDamage());
        if (changed.empty() && !picturesChanged)
            return;
        presenter->present(changed, *key);
        picturesChanged = false;
        pacer.frameStarted(started);
        ++frames;
        if (frameObserver)
            frameObserver();
    }

    // While the loop waits for the display, the cells that came into view since the last frame
    // are drawn into their kept pixels, so that the frame itself only copies them: a row of new
    // cells costs the wait, not the time between the frame's start and its present.
    void drawKeptAhead()
    {
        auto key = Application::shared().keyWindow();
        if (key && surface && attached && key->hasDamage())
            Renderer::drawKeptAhead(surface, *key, key->damage());
    }

    static double seconds()
    {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }

    // Seconds until the display is ready for the next picture (one per refresh): none when the
    // present itself waits for the refresh, else the time left to the next on the pacer's grid.
    double secondsUntilNextPresent() const
    {
        return presenter->presentsOnRefresh() ? 0 : pacer.secondsUntilNextFrame(seconds());
    }

    // The grid of refreshes follows the display the window is on.
    void followRefreshRate()
    {
        SDL_DisplayMode mode {};
        int display = SDL_GetWindowDisplayIndex(window);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
            pacer.setRefreshInterval(1.0 / mode.refresh_rate);
    }

    // Waits up to `limit` seconds for an event and handles it. SDL counts a wait in whole
    // milliseconds of its tick clock, so it may end up to a millisecond early: what is left then is
    // slept, so that a wait for the next refresh ends on it rather than a millisecond either side
    // (no event is taken in that last millisecond; it waits in SDL's queue).
    void waitForEvent(double limit)
    {
        const double deadline = seconds() + limit;
        SDL_Event event;
        int whole = static_cast<int>(limit * 1000);
        if (whole > 0 ? SDL_WaitEventTimeout(&event, whole) : SDL_PollEvent(&event))
            return handle(event);
        if (double left = deadline - seconds(); left > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(left));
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

    void sendWheel(const SDL_MouseWheelEvent& event)
    {
        double flip = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        double scale = Screen::main().scale();
        // Up and left on the wheel move the content back towards its start.
        Point delta { event.preciseX * flip * kWheelPointsPerNotch, -event.preciseY * flip * kWheelPointsPerNotch };
        Application::shared().handleScrollWheel({ event.mouseX / scale, event.mouseY / scale }, delta);
    }

    // SDL hands a long commit over in pieces of a few characters, one event each; the pieces
    // that follow one another in the queue are one commit.
    void commitText(const char* first)
    {
        std::string text = first;
        SDL_Event next;
        while (
            SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT) {
            SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
            text += next.text.text;
        }
        Application::shared().handleText(text);
    }

    std::optional<Key> editingKey(const SDL_Keysym& keysym)
    {
        bool control = keysym.mod & KMOD_CTRL;
        switch (keysym.sym) {
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_HOME:
            return Key::LineStart;
        case SDLK_END:
            return Key::LineEnd;
        case SDLK_a:
            return control ? std::optional(Key::SelectAll) : std::nullopt;
        case SDLK_c:
            return control ? std::optional(Key::Copy) : std::nullopt;
        case SDLK_x:
            return control ? std::optional(Key::Cut) : std::nullopt;
        case SDLK_v:
            return control ? std::optional(Key::Paste) : std::nullopt;
        default:
            return std::nullopt;
        }
    }

    void handleKey(const SDL_KeyboardEvent& event)
    {
        auto& application = Application::shared();
        bool shift = event.keysym.mod & KMOD_SHIFT;
        bool control = event.keysym.mod & KMOD_CTRL;
        if (auto key = editingKey(event.keysym))
            return application.handleKey(*key, shift);
        switch (event.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return application.handleKey(Key::Return);
        case SDLK_ESCAPE:
            return application.handleKey(Key::Back);
        case SDLK_TAB:
            return application.handleKey(Key::NextField, shift);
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
        case SDL_MOUSEWHEEL:
            return sendWheel(event.wheel);
        case SDL_TEXTINPUT:
            return commitText(event.text.text);
        case SDL_TEXTEDITING:
            return application.handleMarkedText(event.edit.text);
        case SDL_TEXTEDITING_EXT:
            // The whole composition, however long; the event's text is ours to free.
            application.handleMarkedText(event.editExt.text ? event.editExt.text : "");
            SDL_free(event.editExt.text);
            return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                application.resignActive();
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                application.becomeActive();
            else if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                followRefreshRate();
            else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
                if (auto key = application.keyWindow())
                    key->markNeedsDisplay();
            return;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The textures' contents may be gone: everything is taken in again.
            presenter->texturesLost();
            if (auto key = application.keyWindow())
                key->markNeedsDisplay();
            return;
        default:
            return;
        }
    }
};

SdlBackend::SdlBackend(std::optional<double> scale)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->requestedScale = scale;
}

SdlBackend::~SdlBackend() = default;

bool SdlBackend::open()
{
    if (m_impl->window)
        return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // Without a GPU, Cairo draws every pixel: the window's own surface (shared memory on X11)
    // takes the changed rects as they are, where a GPU-emulating texture would redraw the whole
    // window each time.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "No display is available, so the window cannot open (SDL: " << SDL_GetError()
                  << "). Use --headless to run without one.\n";
        return false;
    }
    if (showsNothing(SDL_GetCurrentVideoDriver()) && !driverChosenByUser()) {
        std::cerr << "No display is available, so the window cannot open. Use --headless to run without one.\n";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    Screen::main().setScale(m_impl->requestedScale.value_or(fittingScale()));
    Size pixels = Screen::main().pixelSize();
    m_impl->window = SDL_CreateWindow("NurriVideo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        static_cast<int>(pixels.width), static_cast<int>(pixels.height), SDL_WINDOW_SHOWN);
    if (!m_impl->window) {
        std::cerr << "SDL: " << SDL_GetError() << '\n';
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    m_impl->presenter = SdlPresenter::make(m_impl->window);
    VideoView::setPlaneHandling(
        m_impl->presenter->composes() ? VideoView::PlaneHandling::Compose : VideoView::PlaneHandling::Refuse);
    SDL_StopTextInput();
    Clipboard::shared().connect({
        [] {
            char* text = SDL_GetClipboardText();
            std::string copy = text ? text : "";
            SDL_free(text);
            return copy;
        },
        [](std::string_view text) { SDL_SetClipboardText(std::string(text).c_str()); },
    });
    Uint32 wake = SDL_RegisterEvents(1);
    m_impl->wakeEvent = wake;
    RunLoop::main().setWakeHandler([wake, pending = m_impl->wakePending] {
        if (pending->exchange(true))
            return;
        SDL_Event event {};
        event.type = wake;
        SDL_PushEvent(&event);
    });
    m_impl->followRefreshRate();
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
        // Cleared before the posted work is taken: a post after this sets it and pushes a wake.
        m_impl->wakePending->store(false);
        loop.runPending();
        m_impl->handlePendingEvents();
        if (application.isTerminated())
            break;
        // At most one picture per refresh of the display, and none while nothing changed.
        double untilPresent = m_impl->secondsUntilNextPresent();
        bool changed = m_impl->hasChanges();
        if (changed && untilPresent == 0) {
            m_impl->draw();
            // Drawn: the loop sleeps until the next timer or event, unless an animation goes on.
            changed = m_impl->hasChanges();
            untilPresent = m_impl->secondsUntilNextPresent();
        } else if (changed) {
            m_impl->drawKeptAhead();
        }
        double untilTimer = loop.secondsUntilNextTimer();
        double wait = untilTimer < 0 ? kIdleSeconds : std::min(untilTimer, kIdleSeconds);
        if (changed)
            wait = std::min(wait, untilPresent);
        // Work posted since the loop took its posted work: its wake event may have been read with
        // the others already, so the loop does not sleep on it.
        if (m_impl->wakePending->load())
            wait = 0;
        m_impl->waitForEvent(wait);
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

// The scale for the display the window opens on (the first), from its usable area (without
// panels and docks).
double SdlBackend::fittingScale()
{
    SDL_Rect usable {};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return Screen::main().scale();
    return Screen::fittingScale({ static_cast<double>(usable.w), static_cast<double>(usable.h) });
}

Rect SdlBackend::keptWithin(const Rect& frame, const Rect& area)
{
    auto kept = [](double start, double length, double areaStart, double areaLength) {
        return std::max(areaStart, std::min(start, areaStart + areaLength - length));
    };
    return { kept(frame.x(), frame.width(), area.x(), area.width()),
        kept(frame.y(), frame.height(), area.y(), area.height()), frame.width(), frame.height() };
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

void SdlBackend::setFrameObserver(std::function<void()> observer)
{
    m_impl->frameObserver = std::move(observer);
}

} // namespace kit

#include "UiTest.h"

#include "kit/base/FileStore.h"
#include "kit/base/Timer.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/SignalWatcher.h"
#include "tests/support/MainLoopWait.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace kit;

namespace {

// What ends the app while its script is in a long advance: a signal, handled as the app without a
// script handles it (the signal watcher's post to the main loop, waited for here), or the window
// closed (SDL's quit event, taken in when the driver lets the window take its events).
void endBySignal(int signal)
{
    ::raise(signal);
    awaiting::mainLoopUntil([] { return Application::shared().isTerminated(); });
}

void closeTheWindow()
{
    SDL_Event quit {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void pressKey(SDL_Keycode key, Uint16 modifiers = KMOD_NONE)
{
    SDL_Event event {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

// The window takes the focus back, as it may while it closes.
void focusTheWindow()
{
    SDL_Event event {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&event);
}

class LifeCycleLog : public ApplicationDelegate {
public:
    std::vector<std::string> events;

    void willResignActive(Application&) override { events.push_back("resign"); }
    void didBecomeActive(Application&) override { events.push_back("active"); }
    void didEnterBackground(Application&) override { events.push_back("background"); }
    void willEnterForeground(Application&) override { events.push_back("foreground"); }
    void willTerminate(Application&) override { events.push_back("terminate"); }
};

} // namespace

using ScriptedRunTest = UiTest;

// A scripted run asked to let an hour pass ends as soon as the app is told to end, with the status
// of the app without a script (0), and the hour does not pass: on the manual clock a timer every
// second would otherwise step it through all of it.
TEST_F(ScriptedRunTest, ASignalOrAClosedWindowEndsAScriptInTheMiddleOfALongAdvance)
{
    const struct {
        const char* name;
        bool headless;
        std::function<void()> end;
    } cases[] = {
        { "SIGTERM", true, [] { endBySignal(SIGTERM); } },
        { "SIGINT", true, [] { endBySignal(SIGINT); } },
        { "window closed", false, closeTheWindow },
    };
    // The signals reach the app through the watcher the program makes first thing, as main does.
    const auto signals = SignalWatcher::quittingTheApplication();
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    const auto script = home() / "long.script";
    ASSERT_TRUE(FileStore::writeAtomically(script, "advance 3600\nexpect text=never-shown\n"));
    for (const auto& c : cases) {
        kit::testing::resetProcessState();
        loop().useManualClock(true);
        const double start = loop().now();
        auto everySecond = Timer::schedule(1, true, [](Timer&) {});
        // Posted before the run, so it runs first and posts the ending to run after the script's
        // start: inside the advance.
        loop().post([&c] { RunLoop::main().post(c.end); });
        Application::RunOptions options;
        options.headless = c.headless;
        options.manualClock = true;
        options.script = script;

        const int status = Application::shared().run(options, std::make_shared<ApplicationDelegate>());

        EXPECT_EQ(status, 0) << c.name << ": ended as the app ends, the rest of the script not run";
        EXPECT_LT(loop().now() - start, 2) << c.name;
        everySecond->invalidate();
    }
}

// However the app ends (its window closed, Ctrl+Q or F10 in it, the script's quit key or its end,
// SIGTERM or SIGINT), it first leaves the screen as a phone's app does before it is ended: it
// resigns and enters the background, so every page keeps what it holds before the delegate hears
// of the end. Focus that comes back to the closing window brings nothing back.
TEST_F(ScriptedRunTest, EveryWayOfEndingTheAppResignsAndEntersTheBackgroundFirst)
{
    const struct {
        const char* name;
        bool headless;
        const char* script;
        std::function<void()> end;
    } cases[] = {
        { "the script's end", true, "advance 1\n", [] {} },
        { "the script's quit key", true, "key quit\nadvance 3600\n", [] {} },
        { "SIGTERM", true, "advance 3600\n", [] { endBySignal(SIGTERM); } },
        { "SIGINT", true, "advance 3600\n", [] { endBySignal(SIGINT); } },
        { "window closed", false, "advance 3600\n",
            [] {
                closeTheWindow();
                focusTheWindow();
            } },
        { "Ctrl+Q", false, "advance 3600\n", [] { pressKey(SDLK_q, KMOD_CTRL); } },
        { "F10", false, "advance 3600\n", [] { pressKey(SDLK_F10); } },
    };
    // The signals reach the app through the watcher the program makes first thing, as main does.
    const auto signals = SignalWatcher::quittingTheApplication();
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    const auto script = home() / "ending.script";
    for (const auto& c : cases) {
        kit::testing::resetProcessState();
        ASSERT_TRUE(FileStore::writeAtomically(script, c.script));
        loop().post([&c] { RunLoop::main().post(c.end); });
        Application::RunOptions options;
        options.headless = c.headless;
        options.manualClock = true;
        options.script = script;
        auto log = std::make_shared<LifeCycleLog>();

        EXPECT_EQ(Application::shared().run(options, log), 0) << c.name;

        EXPECT_EQ(log->events, (std::vector<std::string> { "active", "resign", "background", "terminate" })) << c.name;
        EXPECT_EQ(Application::shared().state(), Application::State::Background) << c.name;
    }
}

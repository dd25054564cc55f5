#include "UiTest.h"

#include "kit/base/FileStore.h"
#include "kit/base/Timer.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "tests/support/MainLoopWait.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <functional>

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

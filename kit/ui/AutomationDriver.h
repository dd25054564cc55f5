#pragma once

#include "kit/ui/Geometry.h"
#include "kit/ui/Key.h"
#include "kit/ui/Orientation.h"
#include "kit/ui/ViewQuery.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class View;
class Window;

// Drives the app as a person would, for tests, demos and `--script FILE`: finds views on the key
// window, taps, drags, types, presses keys, turns the device, leaves and re-enters the app, lets
// time pass, waits for something to appear, dumps the view tree and takes snapshots. It sends
// the same events the window backend sends and adds no behaviour of its own.
//
// Time passes on the run loop's clock: on the manual clock the driver advances it from timer to
// timer, letting the background work each one sets going finish and post back before the clock
// moves on, so a scripted run goes as it would with instant background work; on the real clock it
// runs the loop for that long.
class AutomationDriver {
public:
    AutomationDriver() = default;

    // Visible views (not hidden, not transparent, in the key window) that match, front-most first.
    std::shared_ptr<View> find(const ViewQuery& query) const;
    std::vector<std::shared_ptr<View>> findAll(const ViewQuery& query) const;

    // Taps the centre of the front-most matching view; false when there is none.
    bool tap(const ViewQuery& query);
    bool doubleTap(const ViewQuery& query);
    void tapAt(Point location);
    void doubleTapAt(Point location);
    // Drags from one window point to another over `duration` seconds, then holds still for
    // `hold` seconds before lifting (a hold makes the release's speed zero).
    void pan(Point from, Point to, double duration = 0.3, double hold = 0);
    void typeText(std::string_view text);
    // `extendSelection`: with Shift held.
    void pressKey(Key key, bool extendSelection = false);
    // A mouse-wheel or touchpad step of `delta` points over a window point.
    void scrollWheel(Point location, Point delta);
    void rotate(DeviceOrientation orientation);
    // The home button, and coming back to the app.
    void goHome();
    void comeBack();
    // False when background work did not settle within kSettleLimit at some step.
    bool advance(double seconds);
    // Lets the background work in flight finish and what it posts to the main thread run, until
    // nothing is left (RunLoop::settle); false when kSettleLimit of real time passed first.
    bool settle();
    // Runs the loop until a matching view shows, the app ends or `realSecondsLimit` of real time
    // has passed.
    bool waitFor(const ViewQuery& query, double realSecondsLimit);

    // One line per view, indented by depth: class, frame in window points, hidden, alpha, tag and
    // what the view shows (texts, titles, image names, selected, enabled, values).
    std::string dumpTree() const;
    // Writes the key window as a PNG once the views that show are no longer awaiting their content
    // (View::isAwaitingContent), or kSettleLimit of real time has passed.
    bool snapshot(const std::filesystem::path& path);

    // Runs between steps (a window backend draws and takes its events there).
    void setIdleHandler(std::function<void()> handler) { m_idle = std::move(handler); }

    struct ScriptResult {
        bool ok { true };
        // The line that failed (from 1).
        int line { 0 };
        std::string message;
        // What dump commands without a file printed.
        std::string output;
    };
    // One command a line; see docs/architecture.md for the commands. A script ends early, and
    // well, once the app is ending (Application::terminate: a signal, the window closed, the quit
    // key); time it asked to pass stops passing then.
    ScriptResult runScript(const std::filesystem::path& path);
    ScriptResult runScriptText(std::string_view script);

    // The view's class name, demangled ("kit::Button", "PlayViewController").
    static std::string className(const View& view);

    // The pause between touch-down and lift of a tap, and between the taps of a double tap.
    static constexpr double kTapHold = 0.05;
    static constexpr double kDoubleTapGap = 0.1;
    // Real seconds that background work in flight may take to settle.
    static constexpr double kSettleLimit = 30;

private:
    std::shared_ptr<Window> window() const;
    bool elapse(double seconds);
    void idle();
    static bool appEnded();
    std::string runCommand(const std::vector<std::string>& words);

    std::function<void()> m_idle;
};

} // namespace kit

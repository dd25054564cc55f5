#pragma once

#include "kit/base/NeverDestroyed.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Key.h"
#include "kit/ui/Orientation.h"
#include "kit/ui/Window.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class Timer;

// The running app: its delegate and life cycle (active, inactive, in the background), its key
// window, the interface orientation, background tasks, and the app-wide switches (idle timer,
// status bar, icon badge, volume). The backends and the automation driver feed it the device's
// events (keys, focus, home, rotation); pages read and set its switches. Main thread only.
class Application {
public:
    static Application& shared();

    enum class State { NotRunning, Active, Inactive, Background };
    enum class StatusBarStyle { Default, LightContent };

    // How `run` starts: headless (no window) or in an SDL window; a script for the automation
    // driver to play (then the app quits with its result); the manual clock for scripts; the
    // window's scale (else the largest that fits the display). `parse` reads a command line:
    // asked for help or the version, or `error` names what it could not understand.
    struct RunOptions {
        bool headless { false };
        bool manualClock { false };
        std::optional<std::filesystem::path> script;
        std::optional<double> scale;
        bool showHelp { false };
        bool showVersion { false };
        std::string error;
        static RunOptions parse(int argc, const char* const* argv);
        // What each option, environment variable and key does, for `program --help`.
        static std::string help(std::string_view program);
    };
    // Runs the app until it terminates, then lets the delegate go; returns the exit status. SIGINT and
    // SIGTERM reach terminate() through the SignalWatcher the program makes first thing.
    int run(const RunOptions& options, std::shared_ptr<ApplicationDelegate> delegate);

    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return m_delegate; }

    // Life cycle
    State state() const { return m_state; }
    // Did finish launching, then did become active.
    void launch(const LaunchOptions& options = {});
    // Losing focus; regaining it.
    void resignActive();
    void becomeActive();
    // The home key: resign, then enter the background; and back again.
    void enterBackground();
    void enterForeground();
    // Resign and enter the background as the home key does (when not already there), then will
    // terminate, user defaults written out, the run loop ended. Runs once; every way the app ends
    // (window, quit key, signal, a script's end) comes here. Once it ran, the life cycle stays
    // where it is: no focus or home key brings the app back.
    void terminate();
    bool isTerminated() const { return m_terminated; }
    int exitStatus() const { return m_exitStatus; }
    void setExitStatus(int status) { m_exitStatus = status; }

    // A URL handed to the app from outside; goes to the delegate.
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication = {});
    // Opens a URL outside the app with the installed opener: false when it cannot be opened. The
    // app stays where it is here: the platform sends it to the background (enterBackground) once
    // another app has the address, which may be known only later, and never when it did not open.
    bool openURL(const std::string& url);
    void setURLOpener(std::function<bool(const std::string&)> opener) { m_urlOpener = std::move(opener); }

    // Background tasks: begun tasks stay open until ended; once the app is in the background
    // they expire after kBackgroundTimeLimit seconds, and their expiration handlers run.
    using BackgroundTaskId = unsigned;
    static constexpr BackgroundTaskId kInvalidBackgroundTask = 0;
    static constexpr double kBackgroundTimeLimit = 180;
    BackgroundTaskId beginBackgroundTask(std::function<void()> expirationHandler);
    void endBackgroundTask(BackgroundTaskId task);
    size_t openBackgroundTaskCount() const { return m_backgroundTasks.size(); }

    // Switches
    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_idleTimerDisabled = disabled; }
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden);
    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style);
    static constexpr double kStatusBarHeight = 20;
    int iconBadgeNumber() const { return m_iconBadgeNumber; }
    void setIconBadgeNumber(int number) { m_iconBadgeNumber = std::max(0, number); }
    // The app's volume 0-1: the gain of the media player's audio. Clamped; reads back what was set.
    double volume() const { return m_volume; }
    void setVolume(double volume);
    std::function<void(double)> onVolumeChanged;

    // Orientation
    InterfaceOrientation interfaceOrientation() const { return m_interfaceOrientation; }
    // Turns the interface to the device's orientation when the root page allows it.
    void attemptRotationToDeviceOrientation();
    // Turns the interface, when the root page no longer supports the orientation it is drawn in
    // (its top page changed), to one it does: the device's where allowed, else the first it
    // allows, portrait first. A page that would not turn on its own (shouldAutorotate) is turned
    // all the same, as it cannot be shown the way the window is.
    void rotateToSupportedOrientation();
    static constexpr double kRotationDuration = 0.3;

    // Windows
    std::shared_ptr<Window> keyWindow() const { return m_keyWindow.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window) { m_keyWindow = window; }

    // Input other than touches, as the backend or the driver receives it.
    // `extendSelection` when Shift is held with an editing key (with NextField: the field before).
    void handleKey(Key key, bool extendSelection = false);
    // A wheel or touchpad step of `delta` points over a window point.
    void handleScrollWheel(Point location, Point delta);
    void handleText(std::string_view text);
    void handleMarkedText(std::string_view text);

    // Back to a fresh, not yet launched application (tests, between cases).
    void reset();

private:
    friend class NeverDestroyed<Application>;
    Application() = default;
    void rotateInterface(InterfaceOrientation orientation);
    std::shared_ptr<ViewController> rootPage() const;
    void expireBackgroundTasks();

    std::shared_ptr<ApplicationDelegate> m_delegate;
    State m_state { State::NotRunning };
    bool m_terminated { false };
    int m_exitStatus { 0 };
    std::function<bool(const std::string&)> m_urlOpener;
    std::map<BackgroundTaskId, std::function<void()>> m_backgroundTasks;
    BackgroundTaskId m_nextBackgroundTask { 1 };
    std::shared_ptr<Timer> m_backgroundExpiry;
    bool m_idleTimerDisabled { false };
    bool m_statusBarHidden { false };
    StatusBarStyle m_statusBarStyle { StatusBarStyle::Default };
    int m_iconBadgeNumber { 0 };
    double m_volume { 1 };
    InterfaceOrientation m_interfaceOrientation { InterfaceOrientation::Portrait };
    std::weak_ptr<Window> m_keyWindow;
};

} // namespace kit

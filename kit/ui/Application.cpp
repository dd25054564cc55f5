/*
 * Holds the app's single life cycle and routes every way the app is driven into it. run() picks a
 * headless or SDL backend, posts launch (and an optional automation script) onto the main run
 * loop, and blocks in the backend until terminate() quits that loop. The state moves from
 * NotRunning to Inactive to Active on launch. Focus, home key and quit then go through
 * resignActive, becomeActive, enterBackground, enterForeground and terminate, each guarded so that
 * a call out of order returns without effect, and m_terminated freezes the state for good.
 * Entering the background arms a timer that expires open background tasks; key, text, wheel and
 * rotation input is passed to the key window and its root page, and reset() brings everything back
 * to a fresh instance.
 */
#include "kit/ui/Application.h"

#include "kit/base/MainThread.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Timer.h"
#include "kit/base/UserDefaults.h"
#include "kit/ui/AutomationDriver.h"
#include "kit/ui/Device.h"
#include "kit/ui/HeadlessBackend.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SdlBackend.h"
#include "kit/ui/ViewController.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <string_view>

namespace kit {

Application& Application::shared()
{
    // The instance is for the main thread only; this checks the caller before handing it out.
    KIT_ASSERT_MAIN_THREAD();
    // What the app still holds at exit is not taken apart after the run loop.
    static NeverDestroyed<Application> application;
    // The static reference makes the registration with ProcessState happen on the first call only,
    // handing it reset as the handler for the Objects stage.
    static Application& tracked = ProcessState::track(*application, ProcessState::Stage::Objects, &Application::reset);
    return tracked;
}

namespace {

// Accepts only text that is wholly a number inside Screen's scale range: "2x" fails because end
// stops before the x, and "nan" fails because every comparison with NaN is false, which is why the
// bounds are written as negated >= and <= tests.
std::optional<double> parseScale(std::string_view text)
{
    double scale = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), scale);
    if (failure != std::errc() || end != text.data() + text.size() || !(scale >= Screen::kMinimumScale)
        || !(scale <= Screen::kMaximumScale))
        return std::nullopt;
    return scale;
}

} // namespace

// Reads argv from index 1 and stops at the first error, so later arguments are never looked at; an
// option taking a value consumes the next argument by advancing i. Example: {"app", "--headless",
// "--script"} sets headless, then finds no value after --script and reports that it needs one.
Application::RunOptions Application::RunOptions::parse(int argc, const char* const* argv)
{
    RunOptions options;
    for (int i = 1; i < argc && options.error.empty(); ++i) {
        std::string_view argument = argv[i];
        // When false, --script and --scale skip their own branches and reach the "needs a value"
        // branch further down.
        bool hasValue = i + 1 < argc;
        if (argument == "--help" || argument == "-h")
            options.showHelp = true;
        else if (argument == "--version")
            options.showVersion = true;
        else if (argument == "--headless")
            options.headless = true;
        else if (argument == "--manual-clock")
            options.manualClock = true;
        else if (argument == "--script" && hasValue)
            options.script = argv[++i];
        else if (argument == "--scale" && hasValue) {
            // A rejected value leaves scale empty, which both sets the error and ends the loop.
            options.scale = parseScale(argv[++i]);
            if (!options.scale)
                options.error = "--scale wants a number from 0.5 to 4, not '" + std::string(argv[i]) + "'";
        } else if (argument == "--script" || argument == "--scale")
            options.error = "option " + std::string(argument) + " needs a value";
        else
            options.error = "unknown option '" + std::string(argument) + "'";
    }
    return options;
}

std::string Application::RunOptions::help(std::string_view program)
{
    // Only the program name varies; the rest is one fixed raw string.
    std::string text = "Usage: " + std::string(program) + " [OPTION]...\n";
    text += R"(Opens the app in a window (the mouse is the finger, the keyboard types into text fields).

Options:
  --headless        run without a window (for scripts and tests)
  --script FILE     play an automation script, print what it prints, then quit
                    (exit status 1 when a step fails)
  --manual-clock    time moves only when a script advances it
  --scale N         pixels per point of the window, 0.5 to 4 (default: 2 when the
                    window fits the display, else 1.5 or 1)
  --version         print the version and quit
  -h, --help        print this help and quit

Keys in the window:
  F2, Shift+F2      turn the device one way or the other
  F3                the home button (press again to come back)
  F10, Ctrl+Q       quit

Environment:
  NURRIVIDEO_HOME     folder for settings, records, caches and downloads
                      (default: the XDG folders of the user)
  NURRIVIDEO_NETWORK  pretend the network is none, wifi or cellular
  NV_SOURCE_DIR       source tree whose resources/ folder holds the pictures

Exit status: 0 when the app quits normally, 1 when it cannot start (no display:
use --headless) or a script fails, 2 for a command line it does not understand.
)";
    return text;
}

int Application::run(const RunOptions& options, std::shared_ptr<ApplicationDelegate> delegate)
{
    auto& loop = RunLoop::main();
    // The loop is tied to this thread and its clock chosen before anything is posted, so the
    // launch task and every timer a script starts run on that clock.
    loop.bindToCurrentThread();
    loop.useManualClock(options.manualClock);
    setDelegate(std::move(delegate));
    std::unique_ptr<Backend> backend;
    if (options.headless)
        backend = std::make_unique<HeadlessBackend>();
    else
        backend = std::make_unique<SdlBackend>(options.scale);
    // Launch is posted rather than called, so it runs once the backend's loop is turning. The
    // lambda holds backend by reference, which stays valid because the task runs inside
    // backend->run() below. With a script, the same task plays it to the end, prints its output,
    // reports a failed step on stderr as path:line: message, and terminates the app either way.
    loop.post([this, &backend, script = options.script] {
        launch();
        if (!script)
            return;
        AutomationDriver driver;
        // Pumping the backend whenever the driver idles lets window events reach the app during
        // the script, so closing the window or a quit key can cut it short.
        driver.setIdleHandler([&backend] { backend->pump(); });
        auto result = driver.runScript(*script);
        std::cout << result.output << std::flush;
        if (!result.ok) {
            std::cerr << script->string() << ':' << result.line << ": " << result.message << '\n';
            m_exitStatus = 1;
        }
        terminate();
    });
    int failure = backend->run();
    // The app's pages and views go while the run loop they use is still there.
    m_delegate.reset();
    // A nonzero failure from the backend wins; otherwise the status is m_exitStatus, which a
    // failed script sets to 1.
    return failure ? failure : m_exitStatus;
}

void Application::launch(const LaunchOptions& options)
{
    // Launching is one-way: once the state has left NotRunning, a second call does nothing.
    if (m_state != State::NotRunning)
        return;
    m_state = State::Inactive;
    // The delegate is copied into a local, so it stays alive through the callback even if the
    // handler replaces it; the other life-cycle methods do the same.
    if (auto delegate = m_delegate)
        delegate->didFinishLaunching(*this, options);
    becomeActive();
}

void Application::resignActive()
{
    // Only an Active app resigns; Inactive and Background count as already resigned, so repeated
    // focus losses call the delegate once.
    if (m_terminated || m_state != State::Active)
        return;
    m_state = State::Inactive;
    if (auto delegate = m_delegate)
        delegate->willResignActive(*this);
    // The user may not come back: what was set goes to disk now, off the main thread.
    UserDefaults::standard().flushInBackground();
}

void Application::becomeActive()
{
    // An ended app takes no focus or home key that arrives before its loop stops.
    if (m_terminated)
        return;
    // A focus gain while in the background goes through enterForeground, which comes back here
    // once the state is Inactive; from Active or NotRunning nothing happens.
    if (m_state == State::Background)
        return enterForeground();
    if (m_state != State::Inactive)
        return;
    m_state = State::Active;
    if (auto delegate = m_delegate)
        delegate->didBecomeActive(*this);
}

void Application::enterBackground()
{
    if (m_terminated || m_state == State::Background || m_state == State::NotRunning)
        return;
    // Resigning first means the delegate hears willResignActive before didEnterBackground; an app
    // that is already Inactive passes through, since resignActive ignores it.
    resignActive();
    // A resign handler that ended the app or brought it back decided otherwise.
    if (m_terminated || m_state != State::Inactive)
        return;
    m_state = State::Background;
    if (auto delegate = m_delegate)
        delegate->didEnterBackground(*this);
    // Any earlier expiry timer is cancelled before a new one is armed, so only one countdown of
    // kBackgroundTimeLimit seconds runs at a time.
    if (m_backgroundExpiry)
        m_backgroundExpiry->invalidate();
    m_backgroundExpiry = Timer::schedule(kBackgroundTimeLimit, false,
        [](Timer&) { Application::shared().expireBackgroundTasks(); });
}

void Application::enterForeground()
{
    if (m_terminated || m_state != State::Background)
        return;
    // Coming back cancels the pending expiry, so background tasks begun earlier stay open instead
    // of expiring in the foreground.
    if (m_backgroundExpiry) {
        m_backgroundExpiry->invalidate();
        m_backgroundExpiry.reset();
    }
    m_state = State::Inactive;
    if (auto delegate = m_delegate)
        delegate->willEnterForeground(*this);
    // Moves on from Inactive to Active, so willEnterForeground is followed by didBecomeActive.
    becomeActive();
}

// An app ends as a phone ends it: it leaves the screen first, so every page keeps what it holds
// (the play page's position and history) through its own resign and background handling before the
// delegate hears of the end and the records stop taking changes. The background's time limit has
// no meaning once the app ends.
void Application::terminate()
{
    if (m_terminated)
        return;
    enterBackground();
    // A handler run during the move to the background may itself call terminate(); that nested
    // call has already done everything, so this one stops here.
    if (m_terminated)
        return;
    // Set before the delegate hears of the end, so any life-cycle call its willTerminate handler
    // makes returns at its m_terminated guard.
    m_terminated = true;
    if (m_backgroundExpiry) {
        m_backgroundExpiry->invalidate();
        m_backgroundExpiry.reset();
    }
    if (auto delegate = m_delegate)
        delegate->willTerminate(*this);
    // Written synchronously, unlike resignActive's background flush, because the loop stops right
    // after.
    UserDefaults::standard().synchronize();
    RunLoop::main().quit();
}

bool Application::handleOpenURL(const std::string& url, const std::string& sourceApplication)
{
    auto delegate = m_delegate;
    return delegate && delegate->openURL(*this, url, sourceApplication);
}

bool Application::openURL(const std::string& url)
{
    // Without an installed opener, no URL opens.
    return m_urlOpener && m_urlOpener(url);
}

Application::BackgroundTaskId Application::beginBackgroundTask(std::function<void()> expirationHandler)
{
    // Ids count up from 1, past kInvalidBackgroundTask (0).
    BackgroundTaskId task = m_nextBackgroundTask++;
    m_backgroundTasks.emplace(task, std::move(expirationHandler));
    return task;
}

void Application::endBackgroundTask(BackgroundTaskId task)
{
    // Ending an unknown or already ended id, including kInvalidBackgroundTask, erases nothing.
    m_backgroundTasks.erase(task);
}

// Time is up: each open task's handler runs (it is expected to end its task); the tasks are
// over either way.
void Application::expireBackgroundTasks()
{
    // The timer has already fired, so the pointer is dropped without invalidating it.
    m_backgroundExpiry.reset();
    // The map is moved out before any handler runs, so a handler that calls endBackgroundTask
    // finds nothing to erase, and a task begun inside a handler goes into the emptied map rather
    // than into the one being walked.
    auto tasks = std::move(m_backgroundTasks);
    m_backgroundTasks.clear();
    for (auto& [task, handler] : tasks)
        if (handler)
            handler();
}

void Application::setStatusBarHidden(bool hidden)
{
    // The key window redraws so the change shows; without one, only the flag changes.
    m_statusBarHidden = hidden;
    if (auto window = keyWindow())
        window->markNeedsDisplay();
}

void Application::setStatusBarStyle(StatusBarStyle style)
{
    m_statusBarStyle = style;
    if (auto window = keyWindow())
        window->markNeedsDisplay();
}

void Application::setVolume(double volume)
{
    // Clamping comes before the comparison, so setting 1.5 when the volume is already 1 does not
    // fire onVolumeChanged.
    volume = std::clamp(volume, 0.0, 1.0);
    if (volume == m_volume)
        return;
    m_volume = volume;
    if (onVolumeChanged)
        onVolumeChanged(volume);
}

void Application::attemptRotationToDeviceOrientation()
{
    InterfaceOrientation target;
    // A device orientation with no interface counterpart, or one the interface already has, leaves
    // it as it is.
    if (!interfaceOrientationFor(Device::current().orientation(), target) || target == m_interfaceOrientation)
        return;
    auto root = rootPage();
    // Without a root page the interface turns freely; with one, the page must both autorotate and
    // support the target.
    if (root && (!root->shouldAutorotate() || !allows(root->supportedInterfaceOrientations(), target)))
        return;
    rotateInterface(target);
}

void Application::rotateToSupportedOrientation()
{
    auto root = rootPage();
    if (!root)
        return;
    // Unlike attemptRotationToDeviceOrientation, shouldAutorotate is not consulted here.
    OrientationMask supported = root->supportedInterfaceOrientations();
    if (allows(supported, m_interfaceOrientation))
        return;
    InterfaceOrientation target;
    if (interfaceOrientationFor(Device::current().orientation(), target) && allows(supported, target))
        return rotateInterface(target);
    // Example: a root supporting only landscape, with the interface and the device both in
    // portrait, falls through to this list and gets LandscapeRight, the first allowed after
    // Portrait. When nothing in the mask is allowed, the interface stays put.
    for (auto orientation : { InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeRight,
             InterfaceOrientation::LandscapeLeft, InterfaceOrientation::PortraitUpsideDown }) {
        if (allows(supported, orientation))
            return rotateInterface(orientation);
    }
}

// The key window's root page, which answers for the interface's orientation.
std::shared_ptr<ViewController> Application::rootPage() const
{
    auto window = keyWindow();
    return window ? window->rootViewController() : nullptr;
}

// The root page hears the rotation's steps; the window takes the screen's new bounds at once
// and the page lays itself out inside the rotation's animation.
void Application::rotateInterface(InterfaceOrientation orientation)
{
    // Kept for didRotateFrom, which runs after the animation, once m_interfaceOrientation has
    // changed.
    InterfaceOrientation old = m_interfaceOrientation;
    auto window = keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    // willRotateTo is sent before the orientation changes, so the page still reads the old one.
    if (root)
        root->willRotateTo(orientation, kRotationDuration);
    m_interfaceOrientation = orientation;
    Screen::main().setInterfaceOrientation(orientation);
    if (!window)
        return;
    // The screen takes the new orientation even with no window. The window's frame jumps to the
    // new bounds without animation, so only the layout inside it animates.
    View::performWithoutAnimation([&] { window->fitToScreen(); });
    // The completion holds the root weakly, so a page released before the animation ends gets no
    // didRotateFrom.
    std::weak_ptr<ViewController> weakRoot = root;
    View::animate(
        kRotationDuration,
        [&] {
            if (root)
                root->willAnimateRotationTo(orientation, kRotationDuration);
            window->layoutIfNeeded();
        },
        [weakRoot, old](bool) {
            if (auto root = weakRoot.lock())
                root->didRotateFrom(old);
        });
}

void Application::handleKey(Key key, bool extendSelection)
{
    auto window = keyWindow();
    auto input = window ? window->focusedTextInput() : nullptr;
    auto& device = Device::current();
    // Only Portrait counts as portrait here: Rotate from any landscape or upside-down orientation
    // returns to Portrait, and from Portrait goes to LandscapeLeft (RotateOtherWay to
    // LandscapeRight).
    bool portrait = device.orientation() == DeviceOrientation::Portrait;
    switch (key) {
    // Editing keys need a focused text input and are dropped otherwise.
    case Key::Return:
        if (input)
            input->insertText("\n");
        break;
    case Key::Backspace:
        if (input)
            input->deleteBackward();
        break;
    case Key::Delete:
    case Key::Left:
    case Key::Right:
    case Key::LineStart:
    case Key::LineEnd:
    case Key::SelectAll:
    case Key::Copy:
    case Key::Cut:
    case Key::Paste:
        if (input)
            input->pressEditingKey(key, extendSelection);
        break;
    case Key::Back:
        if (window)
            window->goBack();
        break;
    case Key::NextField:
        if (window)
            window->focusNextTextField(extendSelection);
        break;
    case Key::Rotate:
        device.setOrientation(portrait ? DeviceOrientation::LandscapeLeft : DeviceOrientation::Portrait);
        break;
    case Key::RotateOtherWay:
        device.setOrientation(portrait ? DeviceOrientation::LandscapeRight : DeviceOrientation::Portrait);
        break;
    case Key::Home:
        // Home toggles: from the background it comes back, from any other state it leaves.
        if (m_state == State::Background)
            enterForeground();
        else
            enterBackground();
        break;
    case Key::Quit:
        terminate();
        break;
    }
}

void Application::handleScrollWheel(Point location, Point delta)
{
    if (auto window = keyWindow())
        window->sendScrollWheel(location, delta);
}

void Application::handleText(std::string_view text)
{
    auto window = keyWindow();
    if (auto input = window ? window->focusedTextInput() : nullptr)
        input->insertText(text);
}

void Application::handleMarkedText(std::string_view text)
{
    auto window = keyWindow();
    if (auto input = window ? window->focusedTextInput() : nullptr)
        input->setMarkedText(text);
}

void Application::reset()
{
    // The pending expiry is cancelled so that a timer armed before the reset cannot expire tasks
    // afterwards; m_nextBackgroundTask is not rewound, so ids keep counting across resets.
    if (m_backgroundExpiry)
        m_backgroundExpiry->invalidate();
    m_backgroundExpiry.reset();
    m_delegate.reset();
    m_state = State::NotRunning;
    m_terminated = false;
    m_exitStatus = 0;
    m_urlOpener = {};
    m_backgroundTasks.clear();
    m_idleTimerDisabled = false;
    m_statusBarHidden = false;
    m_statusBarStyle = StatusBarStyle::Default;
    m_iconBadgeNumber = 0;
    m_volume = 1;
    onVolumeChanged = {};
    m_interfaceOrientation = InterfaceOrientation::Portrait;
    m_keyWindow.reset();
    // The orientation state also lives in Screen and Device, so they are reset together with the
    // app.
    Screen::main().reset();
    Device::current().reset();
}

} // namespace kit

/*
 * Drives the shared Application through its life cycle, background tasks, volume, outside URLs,
 * rotation, typed text and page appearance, and checks SignalWatcher. RecordingDelegate writes
 * each delegate callback as a string, so a case can compare the whole sequence. Page does the same
 * for rotation and appearance, and lets a case change which orientations it allows and whether it
 * turns. ApplicationTest installs a fresh RecordingDelegate before every case, so each expected
 * list starts at "launch".
 */
#include "UiTest.h"

#include "kit/ui/Application.h"
#include "kit/ui/Device.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SignalWatcher.h"
#include "kit/ui/TextInputTarget.h"
#include "kit/ui/ViewController.h"
#include "tests/support/MainLoopWait.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

using namespace kit;

namespace {

// Appends one string per delegate callback, in the order the application makes them.
class RecordingDelegate : public ApplicationDelegate {
public:
    std::vector<std::string> events;

    bool didFinishLaunching(Application&, const LaunchOptions& options) override
    {
        // The event reads "launch with push" only when the launch options contain the key
        // remoteNotification.
        events.push_back("launch" + std::string(options.contains("remoteNotification") ? " with push" : ""));
        return true;
    }
    void willResignActive(Application&) override { events.push_back("resign"); }
    void didBecomeActive(Application&) override { events.push_back("active"); }
    void didEnterBackground(Application&) override { events.push_back("background"); }
    void willEnterForeground(Application&) override { events.push_back("foreground"); }
    void willTerminate(Application&) override { events.push_back("terminate"); }
    bool openURL(Application&, const std::string& url, const std::string&) override
    {
        events.push_back("open " + url);
        return true;
    }
};

class Page : public ViewController {
public:
    std::vector<std::string> events;
    OrientationMask allowed { OrientationMask::All };
    bool rotates { true };

    bool shouldAutorotate() const override { return rotates; }
    OrientationMask supportedInterfaceOrientations() const override { return allowed; }
    void willRotateTo(InterfaceOrientation o, double) override
    {
        // The orientation is recorded as its enum's integer. The cases below expect 1 for
        // portrait, 3 for landscape right and 4 for landscape left.
        events.push_back("will rotate " + std::to_string(int(o)));
    }
    void willAnimateRotationTo(InterfaceOrientation o, double) override
    {
        // This records the view's width at the moment the animate step runs, so a case can see
        // that the view was already resized by then.
        events.push_back("animate " + std::to_string(int(o)) + " at " + std::to_string(int(view()->bounds().width())));
    }
    void didRotateFrom(InterfaceOrientation o) override
    {
        events.push_back("did rotate from " + std::to_string(int(o)));
    }

protected:
    void viewDidLoad() override { events.push_back("loaded"); }
    void viewWillAppear(bool) override { events.push_back("will appear"); }
    void viewDidAppear(bool) override { events.push_back("did appear"); }
    void viewWillDisappear(bool) override { events.push_back("will disappear"); }
    void viewDidDisappear(bool) override { events.push_back("did disappear"); }
};

class TextSink : public TextInputTarget {
public:
    std::string text;
    std::string marked;
    void insertText(std::string_view t) override { text += t; }
    // Removes one whole UTF-8 code point. Trailing continuation bytes (top bits 10) are popped
    // first, then the lead byte. For "中文" (six bytes) that pops the two continuation bytes of 文
    // and then its lead byte, leaving "中".
    void deleteBackward() override
    {
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        if (!text.empty())
            text.pop_back();
    }
    bool hasText() const override { return !text.empty(); }
    void setMarkedText(std::string_view t) override { marked = t; }
};

} // namespace

class ApplicationTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Each case gets a new delegate, so events from earlier cases never show up in its list.
        delegate = std::make_shared<RecordingDelegate>();
        app().setDelegate(delegate);
    }

    static Application& app() { return Application::shared(); }
    std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(ApplicationTest, TheLifeCycleRunsInOrder)
{
    // Launching adds "launch with push" and "active".
    app().launch({ { "remoteNotification", Value(Dictionary {}) } });
    app().resignActive(); // the window loses focus
    app().becomeActive();
    app().handleKey(Key::Home);
    EXPECT_EQ(app().state(), Application::State::Background);
    app().becomeActive(); // focus comes back while away counts as coming back
    // Home from the background brings the app back. So the second Home here yields "foreground"
    // and "active", the first terminate from the front adds "resign", "background" and
    // "terminate", and the repeated terminate adds nothing.
    app().handleKey(Key::Home);
    app().handleKey(Key::Home);
    app().terminate();
    app().terminate();
    EXPECT_EQ(delegate->events,
        (std::vector<std::string> { "launch with push", "active", "resign", "active", "resign", "background",
            "foreground", "active", "resign", "background", "foreground", "active", "resign", "background",
            "terminate" }));
    EXPECT_TRUE(app().isTerminated());
}

// The end leaves the screen first, once: an app already in the background only terminates. Once it
// ended, no focus, home key or call moves the life cycle again, and the background's time limit
// no longer runs: no task expires after the end.
TEST_F(ApplicationTest, TheEndLeavesTheScreenFirstAndNothingMovesTheLifeCycleAfter)
{
    for (bool inTheBackground : { false, true }) {
        SCOPED_TRACE(inTheBackground ? "from the background" : "from the front");
        // The shared app is reset so it can launch again in the second pass, and the delegate is
        // set again before launching.
        app().reset();
        delegate->events.clear();
        app().setDelegate(delegate);
        app().launch();
        if (inTheBackground)
            app().handleKey(Key::Home);
        bool expired = false;
        // This task would expire once the background time limit passes. The expected false below
        // shows that the end stops that clock.
        app().beginBackgroundTask([&] { expired = true; });
        delegate->events.clear();

        // Quit ends the app. Every call after it must leave the recorded events unchanged.
        app().handleKey(Key::Quit);
        app().becomeActive();
        app().handleKey(Key::Home);
        app().enterForeground();
        app().resignActive();
        app().enterBackground();
        app().terminate();
        loop().advance(Application::kBackgroundTimeLimit + 1);

        const std::vector<std::string> expected = inTheBackground
            ? std::vector<std::string> { "terminate" }
            : std::vector<std::string> { "resign", "background", "terminate" };
        EXPECT_EQ(delegate->events, expected);
        EXPECT_EQ(app().state(), Application::State::Background);
        EXPECT_FALSE(expired);
    }
}

TEST_F(ApplicationTest, BackgroundTasksExpireOnlyAfterTheTimeLimitInTheBackground)
{
    app().launch();
    std::vector<int> expired;
    auto first = app().beginBackgroundTask([&] { expired.push_back(1); });
    auto second = app().beginBackgroundTask([&] { expired.push_back(2); });
    EXPECT_NE(first, Application::kInvalidBackgroundTask);
    // Going past the limit in the foreground expires nothing, because the time limit runs only in
    // the background.
    loop().advance(Application::kBackgroundTimeLimit + 1);
    EXPECT_TRUE(expired.empty()) << "in the foreground nothing expires";
    app().endBackgroundTask(second);
    app().enterBackground();
    loop().advance(Application::kBackgroundTimeLimit - 1);
    EXPECT_TRUE(expired.empty());
    // One more second reaches the limit, so only the first task expires. The second was ended
    // before the app went away, and the open count of 0 shows that expiring also closes the task.
    loop().advance(1);
    EXPECT_EQ(expired, (std::vector<int> { 1 }));
    EXPECT_EQ(app().openBackgroundTaskCount(), 0u);

    app().enterForeground();
    app().beginBackgroundTask([&] { expired.push_back(3); });
    app().enterBackground();
    // Ten seconds pass in the background. Returning to the foreground stops that clock, so a full
    // limit afterwards still expires nothing.
    loop().advance(10);
    app().enterForeground();
    loop().advance(Application::kBackgroundTimeLimit);
    EXPECT_EQ(expired, (std::vector<int> { 1 })) << "coming back stops the clock";
}

TEST_F(ApplicationTest, VolumeIsClampedAndReportedToThePlayer)
{
    std::vector<double> heard;
    app().onVolumeChanged = [&](double v) { heard.push_back(v); };
    app().setVolume(0.35);
    EXPECT_EQ(app().volume(), 0.35);
    // Values are clamped to the range 0 to 1: 1.5 becomes 1, and -0.01 becomes 0.
    app().setVolume(1.5);
    EXPECT_EQ(app().volume(), 1);
    app().setVolume(-0.01);
    EXPECT_EQ(app().volume(), 0);
    // Setting the volume it already has is not reported, so the player hears only 0.35, 1 and 0.
    app().setVolume(0);
    EXPECT_EQ(heard, (std::vector<double> { 0.35, 1, 0 }));
}

// The opener decides when the app leaves: only once another app has the address, which it may
// learn later; opening alone moves nothing.
TEST_F(ApplicationTest, OpeningAUrlOutsideLeavesTheAppOnlyWhenTheOpenerSaysSo)
{
    app().launch();
    // With no opener set, openURL answers false.
    EXPECT_FALSE(app().openURL("http://127.0.0.1/rate"));
    std::vector<std::string> opened;
    // The opener records every URL it is asked about and accepts only those starting with "http".
    // The size of 2 checked below counts "nonsense" as well.
    app().setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return url.starts_with("http");
    });
    EXPECT_FALSE(app().openURL("nonsense"));
    EXPECT_EQ(app().state(), Application::State::Active);
    EXPECT_TRUE(app().openURL("http://127.0.0.1/rate"));
    EXPECT_EQ(app().state(), Application::State::Active);
    EXPECT_EQ(delegate->events, (std::vector<std::string> { "launch", "active" }));
    app().enterBackground(); // the opener's report that a browser has the address
    app().becomeActive();
    EXPECT_EQ(app().state(), Application::State::Active);
    EXPECT_EQ(opened.size(), 2u);
    // An incoming URL goes to the delegate's openURL, and the delegate's true comes back as the
    // result.
    EXPECT_TRUE(app().handleOpenURL("share://back"));
    EXPECT_EQ(delegate->events.back(), "open share://back");
}

TEST_F(ApplicationTest, TheDeviceTurnsTheInterfaceWhereTheRootPageAllows)
{
    auto window = makeWindow();
    auto page = std::make_shared<Page>();
    window->setRootViewController(page);
    page->events.clear();

    Device::current().setOrientation(DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(app().interfaceOrientation(), InterfaceOrientation::LandscapeRight) << "home button on the right";
    // The screen, the window and the root page's view take landscape bounds (568 by 320) at once,
    // before the rotation's time has passed.
    EXPECT_EQ(Screen::main().bounds(), Rect(0, 0, 568, 320));
    EXPECT_EQ(window->frame(), Rect(0, 0, 568, 320));
    EXPECT_EQ(page->view()->frame(), Rect(0, 0, 568, 320));
    // The rotation callbacks finish only after kRotationDuration. The animate step already sees
    // width 568, and "did rotate" reports the old portrait value 1.
    loop().advance(Application::kRotationDuration);
    EXPECT_EQ(page->events, (std::vector<std::string> { "will rotate 3", "animate 3 at 568", "did rotate from 1" }));

    page->events.clear();
    // Landscape left is left out of the allowed set, so the device turning to landscape right
    // leaves the interface where it is.
    page->allowed = OrientationMask::Portrait | OrientationMask::LandscapeRight;
    Device::current().setOrientation(DeviceOrientation::LandscapeRight);
    EXPECT_EQ(app().interfaceOrientation(), InterfaceOrientation::LandscapeRight) << "landscape left is not allowed";
    page->rotates = false;
    // The device goes back to portrait, but the page refuses to turn, so the interface stays in
    // landscape right.
    app().handleKey(Key::Rotate); // back to portrait, but the page will not turn
    EXPECT_EQ(Device::current().orientation(), DeviceOrientation::Portrait);
    EXPECT_EQ(app().interfaceOrientation(), InterfaceOrientation::LandscapeRight);
    page->rotates = true;
    // Once the page turns again, asking for a rotation brings the interface to the device's
    // portrait, and the bounds become 320 by 568.
    app().attemptRotationToDeviceOrientation();
    EXPECT_EQ(Screen::main().bounds(), Rect(0, 0, 320, 568));
    EXPECT_TRUE(page->events.size() >= 2 && page->events[0] == "will rotate 1");
}

TEST_F(ApplicationTest, KeysAndTypedTextGoToTheFocusedTextInput)
{
    auto window = makeWindow();
    app().handleText("ignored"); // nothing has the focus
    auto sink = std::make_shared<TextSink>();
    window->setFocusedTextInput(sink);
    // Marked text goes only to setMarkedText and never reaches the inserted text.
    app().handleMarkedText("zhong");
    app().handleText("中文");
    app().handleKey(Key::Backspace);
    app().handleText("ab");
    app().handleKey(Key::Return);
    // Backspace removed the whole of 文, and Return arrived as a newline.
    EXPECT_EQ(sink->text, "中ab\n");
    EXPECT_EQ(sink->marked, "zhong");
    sink.reset();
    // The window does not keep the input alive: once the test drops its only pointer, the focused
    // input reads null.
    EXPECT_EQ(window->focusedTextInput(), nullptr);
}

TEST_F(ApplicationTest, APageLoadsItsViewOnceAndHearsItComeAndGo)
{
    auto page = std::make_shared<Page>();
    EXPECT_FALSE(page->isViewLoaded());
    // The view loads on first access. The second call returns the same view, sized to the screen.
    auto view = page->view();
    EXPECT_EQ(page->view(), view);
    EXPECT_EQ(view->frame(), Screen::main().bounds());
    auto window = Window::make();
    window->setRootViewController(page);
    EXPECT_EQ(page->events, (std::vector<std::string> { "loaded" })) << "not on screen until the window shows";
    window->makeKeyAndVisible();
    // Showing the window twice still delivers the appear callbacks only once.
    window->makeKeyAndVisible();
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(view->superview(), window);
    // Replacing the root page sends the old page its disappear callbacks and takes its view out of
    // the window.
    window->setRootViewController(std::make_shared<Page>());
    EXPECT_EQ(page->events,
        (std::vector<std::string> { "loaded", "will appear", "did appear", "will disappear", "did disappear" }));
    EXPECT_EQ(view->superview(), nullptr);

    auto container = ViewController::make();
    auto child = std::make_shared<Page>();
    container->addChildViewController(child);
    EXPECT_EQ(child->parentViewController(), container);
    container->willRotateTo(InterfaceOrientation::LandscapeLeft, 0.3);
    // Rotation is not forwarded to a child whose view has not loaded. After child->view() loads
    // it, the child hears 4, landscape left.
    EXPECT_EQ(child->events, std::vector<std::string> {}) << "a child whose view is not loaded is not asked";
    child->view();
    container->willRotateTo(InterfaceOrientation::LandscapeLeft, 0.3);
    EXPECT_EQ(child->events.back(), "will rotate 4");
    child->removeFromParentViewController();
    EXPECT_TRUE(container->childViewControllers().empty());
}

TEST(SignalWatcherTest, InterruptAndTerminateBecomeCallsOffTheSignalHandler)
{
    std::atomic<int> calls { 0 };
    {
        // SIGINT and SIGTERM each become one call, made from the main loop, which mainLoopUntil
        // turns until the count reaches 2.
        SignalWatcher watcher([&] { ++calls; });
        std::raise(SIGINT);
        std::raise(SIGTERM);
        EXPECT_TRUE(awaiting::mainLoopUntil([&] { return calls == 2; }));
    }
    // After the watcher is destroyed, the count stays at 2.
    EXPECT_EQ(calls, 2);
}

// The program's watcher is made before anything slow; a signal that comes before the run loop runs
// (the start takes seconds on a loaded machine) ends the app through its quit all the same, after
// the launch the loop runs first, and the run answers 0 rather than dying of the signal.
TEST_F(ApplicationTest, ASignalBeforeTheRunLoopRunsEndsTheAppThroughItsQuitAfterTheLaunch)
{
    std::atomic<int> posted { 0 };
    // Counting the run loop's wakes shows when the signal has been turned into work posted to the
    // loop, before run starts.
    RunLoop::main().setWakeHandler([&] { ++posted; });
    auto watcher = SignalWatcher::quittingTheApplication();
    std::raise(SIGTERM);
    ASSERT_TRUE(awaiting::pollUntil([&] { return posted > 0; })) << "the signal never reached the run loop";
    RunLoop::main().setWakeHandler(nullptr);

    Application::RunOptions headless;
    headless.headless = true;
    // The headless run launches first, then handles the queued quit, and returns 0.
    EXPECT_EQ(app().run(headless, delegate), 0);
    EXPECT_EQ(delegate->events, (std::vector<std::string> { "launch", "active", "resign", "background", "terminate" }));
}

// With the main thread blocking them, the signals land on the watcher's thread in the middle of
// its read: a read cut short there must not end the watcher and lose the signal.
TEST(SignalWatcherTest, SignalsThatLandOnTheWatchersThreadAreNotLost)
{
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer holds a signal back until its thread leaves the blocking call it is in,
    // and a read the kernel restarts never leaves: the case cannot be seen through it.
    GTEST_SKIP() << "signals are held back by the thread sanitizer";
#endif
    std::atomic<int> calls { 0 };
    SignalWatcher watcher([&] { ++calls; });
    sigset_t signals, previous;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // With both signals blocked on the main thread, the kernel can deliver them only to the
    // watcher's thread.
    pthread_sigmask(SIG_BLOCK, &signals, &previous);
    for (int sent = 1; sent <= 3; ++sent) {
        ::kill(::getpid(), sent % 2 ? SIGTERM : SIGINT);
        EXPECT_TRUE(awaiting::mainLoopUntil([&] { return calls == sent; })) << "signal " << sent;
    }
    // Restores the thread's earlier signal mask.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

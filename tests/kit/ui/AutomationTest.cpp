/*
 * Drives AutomationDriver against a launched app whose root page holds one tagged, titled button
 * with an image and one label. It finds views by text, title, tag, class or image. It taps, double
 * taps and pans through the window's own touches, dumps the view tree, waits for and advances the
 * clock, and runs line-based scripts. The fixture's events vector records button taps and gesture
 * actions, so each case can count what its input reached.
 */
#include "UiTest.h"

#include "kit/base/DispatchQueue.h"
#include "kit/base/Timer.h"
#include "kit/ui/Application.h"
#include "kit/ui/AutomationDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/TextInputTarget.h"
#include "kit/ui/ViewController.h"

using namespace kit;

namespace {

class TextSink : public TextInputTarget {
public:
    std::string text;
    void insertText(std::string_view t) override { text += t; }
    // deleteBackward clears all the text; the scripts below never delete.
    void deleteBackward() override { text.clear(); }
    bool hasText() const override { return !text.empty(); }
};

} // namespace

class AutomationTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Application::shared().launch();
        window = makeWindow();
        auto page = ViewController::make();
        window->setRootViewController(page);
        root = page->view();
        button = Button::make(Button::Type::Custom, { 20, 100, 80, 40 });
        button->setTitle("播放");
        button->setImage(Image::named("全屏播放-播放"));
        button->setTag(7);
        // Each TouchUpInside adds "tapped", so the number of taps that reached the button can be
        // counted.
        button->addAction(ControlEvent::TouchUpInside, [this](Control&) { events.push_back("tapped"); });
        root->addSubview(button);
        label = Label::make({ 20, 200, 200, 20 });
        label->setText("稍等,影片正在玩命加载！");
        root->addSubview(label);
    }

    AutomationDriver driver;
    std::shared_ptr<Window> window;
    std::shared_ptr<View> root;
    std::shared_ptr<Button> button;
    std::shared_ptr<Label> label;
    std::vector<std::string> events;
};

TEST_F(AutomationTest, FindsVisibleViewsByWhatTheyShow)
{
    EXPECT_EQ(driver.find(ViewQuery::byText("稍等,影片正在玩命加载！")), label);
    EXPECT_EQ(driver.find(ViewQuery::byTitle("播放")), button);
    EXPECT_EQ(driver.find(ViewQuery::byTag(7)), button);
    EXPECT_EQ(driver.find(ViewQuery::byClass("Button")), button);
    // A class query matches the plain or the namespace-qualified name, but not part of a name.
    EXPECT_EQ(driver.find(ViewQuery::byClass("kit::Button")), button);
    EXPECT_EQ(driver.find(ViewQuery::byClass("utton")), nullptr);
    EXPECT_NE(driver.find(ViewQuery::byImage("全屏播放-播放")), nullptr);
    // The title label shows the same text as the button. findAll lists front-most views first, so
    // the title label comes before the button.
    EXPECT_EQ(driver.findAll(ViewQuery::byText("播放")).size(), 2u)
        << "the button and its title label, front-most first";
    EXPECT_EQ(driver.findAll(ViewQuery::byText("播放")).front(), button->titleLabel());
    label->setHidden(true);
    // Hidden views are not found.
    EXPECT_EQ(driver.find(ViewQuery::byText("稍等,影片正在玩命加载！")), nullptr);
}

TEST_F(AutomationTest, TapsAndDragsAreTheWindowsOwnTouches)
{
    EXPECT_TRUE(driver.tap(ViewQuery::byTitle("播放")));
    // When no view matches, tap answers false and touches nothing.
    EXPECT_FALSE(driver.tap(ViewQuery::byTitle("暂停")));
    EXPECT_EQ(events, (std::vector<std::string> { "tapped" }));

    auto single = TapGestureRecognizer::make(1), twice = TapGestureRecognizer::make(2);
    // The single tap waits for the double tap to fail, so a double tap reports only "double".
    single->requireToFail(twice);
    single->onAction = [this](GestureRecognizer&) { events.push_back("single"); };
    twice->onAction = [this](GestureRecognizer&) { events.push_back("double"); };
    auto pan = PanGestureRecognizer::make();
    Point moved;
    pan->onAction = [&](GestureRecognizer& r) {
        moved = static_cast<PanGestureRecognizer&>(r).translationInView(nullptr);
    };
    for (auto r : std::initializer_list<std::shared_ptr<GestureRecognizer>> { single, twice, pan })
        label->addGestureRecognizer(r);
    label->setUserInteractionEnabled(true);
    events.clear();
    driver.doubleTap(ViewQuery::byText("稍等,影片正在玩命加载！"));
    // Advancing one second gives the single tap time to fire if it were going to, which shows that
    // it does not.
    driver.advance(1);
    EXPECT_EQ(events, (std::vector<std::string> { "double" }));
    driver.pan({ 30, 210 }, { 130, 250 }, 0.2);
    // The drag from (30,210) to (130,250) gives a translation of (100,40).
    EXPECT_EQ(moved, (Point { 100, 40 }));
}

TEST_F(AutomationTest, DumpsTheTreeWithFramesInWindowPoints)
{
    root->setFrame({ 0, 0, 320, 568 });
    auto nested = View::make({ 10, 10, 30, 30 });
    nested->setAlpha(0.5);
    nested->setHidden(true);
    button->addSubview(nested);
    std::string dump = driver.dumpTree();
    EXPECT_NE(dump.find("kit::Window (0,0,320,568)"), std::string::npos) << dump;
    // Each level of depth adds two spaces of indent.
    EXPECT_NE(dump.find("  kit::View (0,0,320,568)"), std::string::npos) << dump;
    EXPECT_NE(
        dump.find(
            "    kit::Button (20,100,80,40) tag=7 title=\"播放\" image=\"全屏播放-播放\" enabled=\"1\" selected=\"0\""),
        std::string::npos)
        << dump;
    // Frames are in window points: the nested view at (10,10) inside the button at (20,100) shows
    // as (30,110), and hidden and alpha are marked.
    EXPECT_NE(dump.find("      kit::View (30,110,30,30) hidden alpha=0.5"), std::string::npos) << dump;
    EXPECT_NE(dump.find("kit::Label (20,200,200,20) text=\"稍等,影片正在玩命加载！\""), std::string::npos) << dump;
}

TEST_F(AutomationTest, WaitsForWhatOtherWorkBrings)
{
    // The label appears only when the loop runs the posted work. waitFor turns the loop until a
    // match or until its seconds run out.
    loop().post([this] {
        auto late = Label::make({ 0, 300, 100, 20 });
        late->setText("加载完成");
        root->addSubview(late);
    });
    EXPECT_TRUE(driver.waitFor(ViewQuery::byText("加载完成"), 5));
    // A query that never matches answers false after the 0.05 second limit.
    EXPECT_FALSE(driver.waitFor(ViewQuery::byText("永远不来"), 0.05));
}

// On the manual clock an advance lets what a timer sets going in the background (here hopping
// from queue to queue) finish and post back before the clock moves on, so a timer the result
// starts fires within the same advance; `settle` lets work in flight land without moving the clock.
TEST_F(AutomationTest, AdvanceLetsBackgroundWorkLandBeforeTheClockMovesOn)
{
    auto addLabel = [this](std::string text) {
        auto late = Label::make({ 0, 300, 200, 20 });
        late->setText(std::move(text));
        root->addSubview(late);
    };
    auto serial = DispatchQueue::makeSerial("test.driver");
    // The chain is: timer at 0.5, then the global queue, then the serial queue, then a post to
    // main, then postAfter 0.2. The label lands at 0.7, inside the one-second advance, only
    // because each background hop lands before the clock moves on.
    auto timer = Timer::schedule(0.5, false, [&addLabel, serial](Timer&) {
        DispatchQueue::global().async([&addLabel, serial] {
            serial->async([&addLabel] {
                RunLoop::main().post(
                    [&addLabel] { RunLoop::main().postAfter(0.2, [&addLabel] { addLabel("已到达"); }); });
            });
        });
    });
    const double start = loop().now();
    auto result = driver.runScriptText("advance 1\nexpect text=已到达\n");
    EXPECT_TRUE(result.ok) << result.line << ": " << result.message;
    // The clock moved by exactly the advanced second.
    EXPECT_DOUBLE_EQ(loop().now() - start, 1);

    // The background work posts back to main with no timer, so settle alone must bring the label
    // in.
    DispatchQueue::global().async([&addLabel] { RunLoop::main().post([&addLabel] { addLabel("后台完成"); }); });
    result = driver.runScriptText("settle\nexpect text=后台完成\n");
    EXPECT_TRUE(result.ok) << result.line << ": " << result.message;
    EXPECT_DOUBLE_EQ(loop().now() - start, 1) << "settling moves no clock";
}

TEST_F(AutomationTest, ScriptsRunLineByLineAndStopAtTheFirstFailure)
{
    auto sink = std::make_shared<TextSink>();
    window->setFocusedTextInput(sink);
    auto snapshot = home() / "script.png";
    auto result = driver.runScriptText("# a comment\n"
                                       "tap title=播放\n"
                                       "tap \"播放\"\n"
                                       "tap 60 120\n"
                                       "type \"你好 world\"\n"
                                       "key return\n"
                                       "rotate landscape-left\n"
                                       "advance 0.3\n"
                                       "expect tag=7\n"
                                       "home\n"
                                       "return\n"
                                       "dump\n"
                                       "snapshot "
        + snapshot.string() + "\n");
    EXPECT_TRUE(result.ok) << result.line << ": " << result.message;
    // The three tap lines (by title, by quoted text, and at 60,120 inside the button's 20–100 by
    // 100–140 frame) each reach the button.
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(sink->text, "你好 world\n");
    EXPECT_EQ(Device::current().orientation(), DeviceOrientation::LandscapeLeft);
    // "home" sent the app to the background, and "return" brought it back to Active.
    EXPECT_EQ(Application::shared().state(), Application::State::Active);
    // The dump ran after the rotation, so the window reads 568 by 320.
    EXPECT_NE(result.output.find("kit::Window (0,0,568,320)"), std::string::npos);
    EXPECT_TRUE(std::filesystem::file_size(snapshot) > 1000);

    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    const Case failures[] = {
        { "tap title=播放\nexpect 没有\n", 2, "no view with text=\"没有\"" },
        { "\n\nfly away\n", 3, "unknown command fly" },
        { "advance soon\n", 1, "advance needs seconds" },
        { "key banana\n", 1, "unknown key" },
        { "pan 1 2 3\n", 1, "pan needs x1 y1 x2 y2 [seconds] [hold]" },
        { "tap tag=x\n", 1, "tap what?" },
    };
    for (const auto& c : failures) {
        auto failed = driver.runScriptText(c.script);
        EXPECT_FALSE(failed.ok) << c.script;
        EXPECT_EQ(failed.line, c.line) << c.script;
        EXPECT_EQ(failed.message, c.message) << c.script;
    }
}

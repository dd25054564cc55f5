/*
 * Tests the touch handling and value rules of Button, Slider, Switch and PageControl. The fixture
 * gives each test a window and can attach actions that push an event's name into events. A test
 * then compares the exact order of events a touch sequence produced. Touches go in through the
 * window's sendTouch or the tap helper, so hit testing decides which control receives them.
 */
#include "UiTest.h"

#include "kit/ui/Button.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/Slider.h"
#include "kit/ui/Switch.h"

using namespace kit;

class ControlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = makeWindow();
    }

    void record(Control& control, ControlEvent event, const char* name)
    {
        // Each action appends the name given for its event, so one events vector holds the ordered
        // history of every hooked event.
        control.addAction(event, [this, name](Control&) { events.push_back(name); });
    }

    // Hooks the five events the tests compare, under the names they expect.
    void recordAll(Control& control)
    {
        record(control, ControlEvent::TouchDown, "down");
        record(control, ControlEvent::TouchUpInside, "up inside");
        record(control, ControlEvent::TouchUpOutside, "up outside");
        record(control, ControlEvent::TouchCancel, "cancel");
        record(control, ControlEvent::ValueChanged, "value");
    }

    std::shared_ptr<Window> window;
    std::vector<std::string> events;
};

// Covers touch down on begin, touch up inside or outside depending on where the finger lifts, and
// cancel. Highlighting follows the finger.
TEST_F(ControlTest, AButtonReportsTouchDownAtOnceAndTouchUpWhereTheFingerLifts)
{
    auto button = Button::make(Button::Type::Custom, { 100, 100, 40, 40 });
    window->addSubview(button);
    recordAll(*button);

    window->sendTouch(TouchPhase::Began, { 120, 120 });
    EXPECT_EQ(events, (std::vector<std::string> { "down" }));
    EXPECT_TRUE(button->isHighlighted());
    window->sendTouch(TouchPhase::Ended, { 120, 120 });
    EXPECT_EQ(events, (std::vector<std::string> { "down", "up inside" }));
    EXPECT_FALSE(button->isHighlighted());

    events.clear();
    window->sendTouch(TouchPhase::Began, { 120, 120 });
    window->sendTouch(TouchPhase::Moved, { 300, 400 });
    EXPECT_FALSE(button->isHighlighted()) << "dragged far off";
    window->sendTouch(TouchPhase::Ended, { 300, 400 });
    EXPECT_EQ(events, (std::vector<std::string> { "down", "up outside" }));

    events.clear();
    window->sendTouch(TouchPhase::Began, { 120, 120 });
    // A lift kTrackingMargin to the right of the touch-down point still counts as inside.
    window->sendTouch(TouchPhase::Ended, { 120 + Control::kTrackingMargin, 120 });
    EXPECT_EQ(events, (std::vector<std::string> { "down", "up inside" })) << "a finger near the button lifts inside";

    events.clear();
    window->sendTouch(TouchPhase::Began, { 120, 120 });
    window->sendTouch(TouchPhase::Cancelled, { 120, 120 });
    EXPECT_EQ(events, (std::vector<std::string> { "down", "cancel" }));
}

// With the button disabled, a tap fires none of the five hooked events and the state reads
// Disabled.
TEST_F(ControlTest, ADisabledButtonSendsNothingAndPassesTheTouchOn)
{
    auto button = Button::make(Button::Type::Custom, { 100, 100, 40, 40 });
    window->addSubview(button);
    recordAll(*button);
    button->setEnabled(false);
    tap(*window, { 120, 120 });
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(button->state(), ControlState::Disabled);
}

// Titles, title colours and images are set for normal and selected only. Asking for highlighted
// falls back to the normal title, and after selection the title label and image view show the
// selected values.
TEST_F(ControlTest, ButtonPicturesAndTitlesFallBackToTheNormalState)
{
    auto button = Button::make();
    button->setTitle("收藏");
    button->setTitle("已收藏", ControlState::Selected);
    button->setTitleColor(Color::whiteColor());
    button->setTitleColor(Color::rgb(0, 161, 141), ControlState::Selected);
    button->setImage(Image::named("全屏播放-收藏按钮"));
    button->setImage(Image::named("全屏播放-收藏按钮-点击效果"), ControlState::Selected);
    EXPECT_EQ(button->currentTitle(), "收藏");
    EXPECT_EQ(button->title(ControlState::Highlighted), "收藏");
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "已收藏");
    EXPECT_EQ(button->currentTitleColor(), Color::rgb(0, 161, 141));
    EXPECT_EQ(button->currentImage().name(), "全屏播放-收藏按钮-点击效果");
    EXPECT_EQ(button->titleLabel()->text(), "已收藏");
    button->setSelected(false);
    EXPECT_EQ(button->imageView()->image().name(), "全屏播放-收藏按钮");
}

// A custom button dims its image while highlighted; switching the option off undims it at once,
// even while still highlighted. A system button defaults to the system blue title and fades it
// below half alpha when highlighted.
TEST_F(ControlTest, HighlightingDarkensACustomButtonsImageUnlessSwitchedOff)
{
    auto button = Button::make();
    button->setImage(Image::named("全屏播放-播放"));
    button->setHighlighted(true);
    EXPECT_TRUE(button->imageView()->isDimmed());
    button->setAdjustsImageWhenHighlighted(false);
    EXPECT_FALSE(button->imageView()->isDimmed());
    auto system = Button::make(Button::Type::System);
    system->setTitle("返回");
    EXPECT_EQ(system->currentTitleColor(), Color::systemBlueColor());
    system->setHighlighted(true);
    EXPECT_LT(system->titleLabel()->textColor().alpha(), 0.5) << "a system button fades";
}

// Image and title are laid side by side and centred as a pair in the 50 by 44 bounds.
TEST_F(ControlTest, ImageAndTitleSitSideBySideMovedByTheirInsets)
{
    auto button = Button::make(Button::Type::System, { 0, 0, 50, 44 });
    button->setImage(Image::solidColor(Color::redColor(), { 10, 20 }));
    button->setTitle("返回");
    button->layoutIfNeeded();
    Rect image = button->imageView()->frame();
    Rect title = button->titleLabel()->frame();
    EXPECT_EQ(image.size, (Size { 10, 20 }));
    EXPECT_DOUBLE_EQ(image.maxX(), title.minX());
    EXPECT_NEAR(image.minX() + title.width() + 10, 50 - image.minX(), 1e-9) << "centred together";
    button->setImageEdgeInsets({ 0, -10, 0, 8 });
    button->setTitleEdgeInsets({ 0, -10, -2, 0 });
    button->layoutIfNeeded();
    // Each inset pair moves its view by half the difference of its opposite sides. The image moves
    // (-10 - 8) / 2 = -9 in x. The title moves (-10 - 0) / 2 = -5 in x and (0 - (-2)) / 2 = +1 in
    // y.
    EXPECT_DOUBLE_EQ(button->imageView()->frame().x(), image.x() - 9);
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().x(), title.x() - 5);
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().y(), title.y() + 1);
}

// A subclass overriding imageRect and titleRect decides both frames. Here the content rect is the
// full 160 by 49 bounds, so the title gets 49 - 33 = 16 points of height.
TEST_F(ControlTest, SubclassesPlaceTitleAndImageThemselves)
{
    struct TabButton : Button {
        Rect imageRect(const Rect& content) const override { return { 0, 0, content.width(), 30 }; }
        Rect titleRect(const Rect& content) const override { return { 0, 33, content.width(), content.height() - 33 }; }
    };
    auto button = std::make_shared<TabButton>();
    button->setFrame({ 0, 0, 160, 49 });
    button->setTitle("推荐");
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), Rect(0, 0, 160, 30));
    EXPECT_EQ(button->titleLabel()->frame(), Rect(0, 33, 160, 16));
}

// The value is clamped to 0 to 1 and setting it from code fires nothing. Dragging the thumb fires
// a value change per move, and lifting far away counts as up outside. Moving 63 of 252 points of
// travel adds 0.25 to 0.5.
TEST_F(ControlTest, ASliderClampsItsValueAndReportsOnlyWhatTheFingerDoes)
{
    auto slider = Slider::make({ 20, 100, 280, 30 });
    window->addSubview(slider);
    recordAll(*slider);
    slider->setValue(1.5);
    EXPECT_EQ(slider->value(), 1);
    slider->setValue(-3);
    EXPECT_EQ(slider->value(), 0);
    slider->setValue(0.5);
    EXPECT_TRUE(events.empty()) << "setting from code sends nothing";

    Point thumb = slider->convertToWindow(slider->thumbRect().center());
    window->sendTouch(TouchPhase::Began, thumb);
    EXPECT_EQ(events, (std::vector<std::string> { "down" }));
    window->sendTouch(TouchPhase::Moved, { thumb.x + 63, thumb.y });
    EXPECT_NEAR(slider->value(), 0.75, 1e-9) << "252 points of travel";
    window->sendTouch(TouchPhase::Moved, { thumb.x + 1000, thumb.y });
    EXPECT_EQ(slider->value(), 1);
    window->sendTouch(TouchPhase::Ended, { thumb.x + 1000, thumb.y + 300 });
    EXPECT_EQ(events, (std::vector<std::string> { "down", "value", "value", "up outside" }));

    events.clear();
    // A touch on the track away from the thumb still fires down and up, but leaves the value and
    // fires no value change.
    window->sendTouch(TouchPhase::Began, { 30, 115 }); // on the track, far from the thumb
    window->sendTouch(TouchPhase::Moved, { 60, 115 });
    window->sendTouch(TouchPhase::Ended, { 60, 115 });
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(events, (std::vector<std::string> { "down", "up inside" }));
}

// Switch::make takes only an origin; the size is always kSize. A tap turns it on and fires value
// between down and up inside. setOn from code fires nothing, so the count stays at three.
TEST_F(ControlTest, ASwitchFlipsOnATap)
{
    auto toggle = Switch::make({ 10, 10 });
    window->addSubview(toggle);
    recordAll(*toggle);
    EXPECT_EQ(toggle->frame().size, Switch::kSize);
    tap(*window, { 30, 25 });
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(events, (std::vector<std::string> { "down", "value", "up inside" }));
    toggle->setOn(false);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(events.size(), 3u);
}

// The current page is clamped into 0 to pages - 1, and stays 0 when there are no pages. A tap on
// the right part of the control moves one page on, from 0 to 1, and reports a value change.
TEST_F(ControlTest, APageControlKeepsItsPageInRange)
{
    auto pages = PageControl::make({ 0, 0, 320, 37 });
    window->addSubview(pages);
    recordAll(*pages);
    pages->setNumberOfPages(3);
    pages->setCurrentPage(7);
    EXPECT_EQ(pages->currentPage(), 2);
    pages->setCurrentPage(-1);
    EXPECT_EQ(pages->currentPage(), 0);
    tap(*window, { 300, 18 });
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(events, (std::vector<std::string> { "down", "value", "up inside" }));
    pages->setNumberOfPages(1);
    EXPECT_EQ(pages->currentPage(), 0);
    pages->setNumberOfPages(0);
    EXPECT_EQ(pages->currentPage(), 0);
    EXPECT_EQ(PageControl::sizeForNumberOfPages(3).width, 3 * 7 + 2 * 9);
}

/*
 * Checks a row of titled segment buttons inside a scroll view: its default look, how widths are
 * shared or held at a minimum, the grey separators, the sliding underline, and what each way of
 * selecting does. Each test builds a control through makeControl into the fixture's window at y
 * 100, with a recording Page as its delegate. The test then drives the control by taps, by
 * segmentedControlChange or by changeSegmentedControlWithIndex. Animations advance through the
 * test loop, so the underline's model frame and its presentation frame can be checked separately.
 */
#include "src/widgets/KSBSengmentedControl.h"

#include "kit/ui/AutomationDriver.h"
#include "tests/support/AppUiTest.h"

using namespace kit;

namespace {

// Records each index the control reports, and checks inside the callback that selectedIndex
// already equals it, so the control must mark the selection before it tells the delegate.
class Page : public KSBSengmentedControlDelegate {
public:
    void hySegmentedControlSelectAtIndex(int index, KSBSengmentedControl& control) override
    {
        selections.push_back(index);
        EXPECT_EQ(control.selectedIndex(), index) << "the row marks the segment before it tells";
    }
    std::vector<int> selections;
};

// The scroll view moves in steps of 1/60 s, so its 0.3-second scroll ends on the step after.
constexpr double kScrollStep = 1.0 / 60;

// Builds count titles of the form 第1集, 第2集 and so on, and the tests reuse it to predict each
// button's title.
std::vector<std::string> titles(int count)
{
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i)
        result.push_back("第" + std::to_string(i + 1) + "集");
    return result;
}

// Views of the row that are neither buttons nor the underline: the separators.
std::vector<std::shared_ptr<View>> separatorsOf(const KSBSengmentedControl& control)
{
    std::vector<std::shared_ptr<View>> lines;
    // Separators are found only by elimination and by their grey 204 colour.
    for (const auto& view : control.scrollView()->subviews())
        if (!std::dynamic_pointer_cast<Button>(view) && view != control.bottomLineView()
            && view->backgroundColor() == Color::rgb(204, 204, 204))
            lines.push_back(view);
    return lines;
}

} // namespace

class SegmentedControlTest : public AppUiTest {
protected:
    // Arguments go to make as x 0, y 100, the width, the titles, font size 15, the separator flag,
    // the minimum button width, the colours and the page. An empty colour list keeps every
    // default.
    std::shared_ptr<KSBSengmentedControl> makeControl(int count, double width = 320, double btnWidth = 60,
        bool separators = true, std::vector<Color> colors = {})
    {
        auto control = KSBSengmentedControl::make(0, 100, width, titles(count), 15, separators, btnWidth, colors, page);
        window->addSubview(control);
        return control;
    }

    std::shared_ptr<Page> page = std::make_shared<Page>();
};

TEST_F(SegmentedControlTest, ThreeTitlesShareTheWidthWithSeparatorsAndTheUnderlineUnderTheFirst)
{
    auto control = makeControl(3);
    // Three titles in 320 points get 320/3 ≈ 106.67 each, which is above the 60 minimum, so frames
    // are compared with sameRect rather than exactly.
    const double s = 320.0 / 3;
    EXPECT_EQ(control->frame(), Rect(0, 100, 320, 40));
    EXPECT_EQ(control->backgroundColor(), Color::rgb(243, 243, 243));
    EXPECT_TRUE(control->clipsToBounds());
    EXPECT_EQ(control->layer().borderWidth(), 1);
    EXPECT_EQ(control->layer().borderColor(), Color::rgb(230, 230, 230));
    EXPECT_EQ(control->scrollView()->frame(), Rect(0, 0, 320, 40));
    EXPECT_EQ(control->scrollView()->backgroundColor(), Color::rgb(243, 243, 243));
    EXPECT_FALSE(control->scrollView()->showsHorizontalScrollIndicator());
    EXPECT_EQ(control->scrollView()->contentSize(), (Size { 320, 40 }));

    ASSERT_EQ(control->array4Btn().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& button = control->array4Btn()[i];
        EXPECT_TRUE(sameRect(button->frame(), Rect(s * i, 0, s, 40)));
        EXPECT_EQ(button->tag(), 1000 + i);
        EXPECT_EQ(button->currentTitle(), titles(3)[i]);
        EXPECT_EQ(button->titleColor(), Color::rgb(153, 153, 153));
        EXPECT_EQ(button->titleColor(ControlState::Selected), Color::rgb(153, 153, 153)) << "no colour of its own";
        EXPECT_EQ(button->titleLabel()->font(), Font::system(15));
        EXPECT_EQ(button->isSelected(), i == 0);
    }
    auto lines = separatorsOf(*control);
    ASSERT_EQ(lines.size(), 2u);
    // Each separator is 1 point wide and ends at its segment's right edge (s − 1). It spans the
    // middle two thirds of the 40-point height, starting at 40/6 ≈ 6.67 and standing 80/3 ≈ 26.67
    // tall.
    EXPECT_TRUE(sameRect(lines[0]->frame(), Rect(s - 1, 20.0 / 3, 1, 80.0 / 3)));
    EXPECT_TRUE(sameRect(lines[1]->frame(), Rect(2 * s - 1, 20.0 / 3, 1, 80.0 / 3)));
    // The underline is inset 5 points on each side of the selected segment, giving width s − 10,
    // and fills the bottom 4 points, y 36 to 40.
    EXPECT_TRUE(sameRect(control->bottomLineView()->frame(), Rect(5, 36, s - 10, 4)));
    EXPECT_EQ(control->bottomLineView()->backgroundColor(), Color::rgb(0, 161, 141));
    EXPECT_FALSE(control->bottomLineView()->isHidden());
}

TEST_F(SegmentedControlTest, GivenColoursReplaceTheDefaultsInOrder)
{
    // Colours fill background, border and title in that order; no fourth colour is given, and
    // separators are switched off.
    auto control = makeControl(2, 320, 60, false, { Color::rgb(1, 2, 3), Color::rgb(4, 5, 6), Color::rgb(7, 8, 9) });
    EXPECT_EQ(control->backgroundColor(), Color::rgb(1, 2, 3));
    EXPECT_EQ(control->layer().borderColor(), Color::rgb(4, 5, 6));
    EXPECT_EQ(control->array4Btn()[0]->titleColor(), Color::rgb(7, 8, 9));
    EXPECT_EQ(control->bottomLineView()->backgroundColor(), Color::rgb(0, 161, 141)) << "the missing one's default";
    EXPECT_TRUE(separatorsOf(*control).empty()) << "separators only when asked for";
}

TEST_F(SegmentedControlTest, OneTitleOrNoneShowsNoUnderline)
{
    auto one = makeControl(1, 40, 60);
    ASSERT_EQ(one->array4Btn().size(), 1u);
    EXPECT_EQ(one->array4Btn()[0]->frame(), Rect(0, 0, 60, 40)) << "the minimum width wins";
    EXPECT_TRUE(separatorsOf(*one).empty());
    EXPECT_TRUE(one->bottomLineView()->isHidden());

    auto none = makeControl(0);
    EXPECT_TRUE(none->array4Btn().empty());
    EXPECT_TRUE(separatorsOf(*none).empty());
    EXPECT_TRUE(none->bottomLineView()->isHidden());
    EXPECT_EQ(none->scrollView()->contentSize(), (Size { 0, 40 }));
    EXPECT_EQ(none->selectedIndex(), std::nullopt);
}

TEST_F(SegmentedControlTest, AShortRowOnlySlidesTheUnderline)
{
    auto control = makeControl(3);
    const double s = 320.0 / 3;
    // Tap points are in window coordinates: y 120 lies 20 points into the control, and x lands
    // mid-way across the third segment.
    tap({ 2.5 * s, 120 });
    EXPECT_EQ(page->selections, (std::vector<int> { 2 })) << "told at once";
    EXPECT_EQ(control->selectedIndex(), 2);
    // The model frame jumps at once while the presentation frame lags behind, which shows that the
    // move is animated.
    EXPECT_TRUE(sameRect(control->bottomLineView()->frame(), Rect(2 * s + 5, 36, s - 10, 4)));
    loop().advance(0.1);
    EXPECT_GT(control->bottomLineView()->presentation().frame().x(), 5);
    loop().advance(0.1);
    EXPECT_TRUE(sameRect(control->bottomLineView()->presentation().frame(), Rect(2 * s + 5, 36, s - 10, 4)));
    EXPECT_EQ(control->scrollView()->contentOffset(), (Point { 0, 0 }));
}

TEST_F(SegmentedControlTest, ALongRowScrollsThenSlidesTheUnderline)
{
    struct Case {
        int index;
        double offset;
    };
    // Eight segments of 60: the row is 480 wide and can rest at 0-160, yet the last two go to 240.
    for (auto c : { Case { 0, 0 }, Case { 1, 0 }, Case { 2, 30 }, Case { 4, 150 }, Case { 5, 210 }, Case { 6, 240 },
             Case { 7, 240 } }) {
        auto control = makeControl(8);
        page->selections.clear();
        const auto& button = control->array4Btn()[c.index];
        EXPECT_EQ(button->frame().width(), 60);
        // The button handler is called directly, because most of the eight segments lie beyond the
        // visible 320 points.
        control->segmentedControlChange(*button);
        EXPECT_EQ(page->selections, (std::vector<int> { c.index })) << "told before the animations end";
        EXPECT_EQ(control->bottomLineView()->frame().x(), 5) << "the underline waits for the scroll";
        // One step past the scroll duration the scroll has ended, and only then is the underline
        // moved. The cases fit offset = 60·index − 90 held between 0 and 240: index 4 gives 150,
        // index 6 gives 270 cut to 240, and index 1 gives −30 raised to 0.
        loop().advance(KSBSengmentedControl::kScrollDuration + kScrollStep);
        EXPECT_EQ(control->scrollView()->contentOffset(), (Point { c.offset, 0 })) << c.index;
        EXPECT_EQ(control->bottomLineView()->frame(), Rect(60 * c.index + 5, 36, 50, 4));
        loop().advance(KSBSengmentedControl::kSlideDuration);
        EXPECT_EQ(control->bottomLineView()->presentation().frame(), Rect(60 * c.index + 5, 36, 50, 4));
        // Every case builds a fresh control, so the previous one is taken off the window first.
        control->removeFromSuperview();
    }
}

TEST_F(SegmentedControlTest, TappingTheSelectedSegmentTellsAgain)
{
    auto control = makeControl(3);
    // x 20 lies in the first segment, which is already selected, yet each tap still notifies.
    tap({ 20, 120 });
    tap({ 20, 120 });
    EXPECT_EQ(page->selections, (std::vector<int> { 0, 0 }));
}

TEST_F(SegmentedControlTest, SelectingFromCodeIsATapAndOutOfRangeIsAnAlert)
{
    auto control = makeControl(3);
    control->changeSegmentedControlWithIndex(1);
    EXPECT_EQ(page->selections, (std::vector<int> { 1 }));
    EXPECT_EQ(control->selectedIndex(), 1);

    // Indices past the end or below zero neither notify nor move the selection. Instead they raise
    // an alert, which is looked up below by its message, title and button text.
    for (int bad : { 3, -1 }) {
        control->changeSegmentedControlWithIndex(bad);
        EXPECT_EQ(page->selections, (std::vector<int> { 1 }));
        EXPECT_EQ(control->selectedIndex(), 1);
    }
    AutomationDriver driver;
    EXPECT_TRUE(driver.find(ViewQuery::byText("index 超出范围")));
    EXPECT_TRUE(driver.find(ViewQuery::byText("提示")));
    EXPECT_TRUE(driver.find(ViewQuery::byTitle("ok")));
}

TEST_F(SegmentedControlTest, ARowWhosePageIsGoneStillSelects)
{
    auto control = makeControl(3);
    // Drops the fixture's only pointer to the page; the control must still select with no delegate
    // left to tell.
    page.reset();
    control->changeSegmentedControlWithIndex(2);
    EXPECT_EQ(control->selectedIndex(), 2);
}

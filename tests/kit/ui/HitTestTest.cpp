/*
 * Tests how Window::hitTest chooses the view that receives a point, and how touch phases reach a
 * view. The fixture places a 200 × 200 container at the window's origin with a 50 × 50 child at
 * (50, 50). Most tests add views over this tree, then check which view is returned at a point.
 * Views that are hidden, nearly transparent or not interactive are passed over, along with their
 * subviews. The last test checks that touches on a subview reach an ancestor that records them.
 */
#include "UiTest.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

using namespace kit;

namespace {

// Records each touch phase it receives, in order, so a test can compare the whole sequence.
class TouchRecordingView : public View {
public:
    using View::View;
    std::vector<TouchPhase> phases;

protected:
    void touchBegan(const Touch&) override { phases.push_back(TouchPhase::Began); }
    void touchMoved(const Touch&) override { phases.push_back(TouchPhase::Moved); }
    void touchEnded(const Touch&) override { phases.push_back(TouchPhase::Ended); }
    void touchCancelled(const Touch&) override { phases.push_back(TouchPhase::Cancelled); }
};

} // namespace

class HitTestTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = makeWindow();
        container = View::make({ 0, 0, 200, 200 });
        child = View::make({ 50, 50, 50, 50 });
        window->addSubview(container);
        container->addSubview(child);
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> container;
    std::shared_ptr<View> child;
};

TEST_F(HitTestTest, TheDeepestViewUnderThePointTakesIt)
{
    EXPECT_EQ(window->hitTest({ 60, 60 }), child);
    EXPECT_EQ(window->hitTest({ 10, 10 }), container); // a clear background still takes touches
    // (250, 250) lies outside the container, so no subview takes it and the window itself is
    // returned.
    EXPECT_EQ(window->hitTest({ 250, 250 }), window);
}

TEST_F(HitTestTest, ViewsThatTakeNoTouchesHideTheirSubviews)
{
    struct Case {
        const char* name;
        std::function<void(View&)> change;
    };
    const Case cases[] = {
        { "hidden", [](View& v) { v.setHidden(true); } },
        { "transparent", [](View& v) { v.setAlpha(0.009); } },
        { "no interaction", [](View& v) { v.setUserInteractionEnabled(false); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = View::make({ 0, 0, 200, 200 });
        // The parent's subview has the child's frame and is added later, so it lies over the child
        // unless the change makes the parent skip hit testing.
        parent->addSubview(View::make({ 50, 50, 50, 50 }));
        window->addSubview(parent);
        c.change(*parent);
        EXPECT_EQ(window->hitTest({ 60, 60 }), child) << "the touch goes to what lies beneath";
        parent->removeFromSuperview();
    }
    // Together with the 0.009 case above, this places the alpha cutoff between 0.009 and 0.01.
    child->setAlpha(0.01);
    EXPECT_EQ(window->hitTest({ 60, 60 }), child) << "alpha 0.01 still takes touches";
}

TEST_F(HitTestTest, LabelsAndImageViewsTakeNoTouchesButButtonsDo)
{
    auto label = Label::make({ 0, 0, 100, 100 });
    child->addSubview(label);
    // A label covering the point is passed over, so the child under it is returned; the same holds
    // for the image view below.
    EXPECT_EQ(window->hitTest({ 60, 60 }), child);
    auto image = ImageView::make(Rect { 0, 0, 100, 100 });
    child->addSubview(image);
    EXPECT_EQ(window->hitTest({ 60, 60 }), child);
    label->setUserInteractionEnabled(true);
    image->removeFromSuperview();
    // Once the image view is removed and the label's interaction is enabled, the label takes the
    // point.
    EXPECT_EQ(window->hitTest({ 60, 60 }), label);
    auto button = Button::make(Button::Type::Custom, { 0, 0, 40, 40 });
    button->setTitle("返回");
    child->addSubview(button);
    // The button spans 50 to 90 in window coordinates, so (55, 55) falls on it rather than on its
    // title label.
    EXPECT_EQ(window->hitTest({ 55, 55 }), button) << "its title label does not take the touch";
}

TEST_F(HitTestTest, PointsOutsideTheParentMissItsSubviews)
{
    auto sticking = View::make({ 180, 180, 60, 60 }); // half outside the container
    container->addSubview(sticking);
    EXPECT_EQ(window->hitTest({ 190, 190 }), sticking);
    // The point (230, 230) lies inside the sticking view but outside its container, so it misses
    // the subview and falls to the window.
    EXPECT_EQ(window->hitTest({ 230, 230 }), window);
}

TEST_F(HitTestTest, TheTopmostOverlaySwallowsTouchesBeneath)
{
    auto button = Button::make(Button::Type::Custom, { 10, 10, 30, 30 });
    child->addSubview(button);
    int taps = 0;
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    // Although its background is only 40% opaque, the full-window view on top takes the tap, so
    // the button beneath never fires.
    auto overlay = View::make(window->bounds());
    overlay->setBackgroundColor(Color::blackColor().withAlpha(0.4));
    window->addSubview(overlay);
    tap(*window, { 70, 70 });
    EXPECT_EQ(taps, 0);
    overlay->removeFromSuperview();
    tap(*window, { 70, 70 });
    EXPECT_EQ(taps, 1);
}

TEST_F(HitTestTest, AViewGetsItsTouchesAndPassesUnhandledOnesUp)
{
    auto recorder = std::make_shared<TouchRecordingView>(Rect { 0, 0, 300, 300 });
    window->addSubview(recorder);
    auto inner = View::make({ 10, 10, 50, 50 });
    recorder->addSubview(inner);
    window->sendTouch(TouchPhase::Began, { 20, 20 });
    window->sendTouch(TouchPhase::Moved, { 25, 25 });
    window->sendTouch(TouchPhase::Ended, { 25, 25 });
    // The touch hits the plain inner view, yet every phase reaches the recorder, its superview.
    EXPECT_EQ(recorder->phases, (std::vector<TouchPhase> { TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended }));
}

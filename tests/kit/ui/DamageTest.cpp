/*
 * Checks that redrawing only the changed part of a window into the surface kept from the frame
 * before gives the same pixels as a full render, that the damage a window reports holds just what
 * changed, and how a DamageRegion merges and rounds its rects. Each case builds a fresh Scene,
 * draws all of it once into a surface from makeWindowSurface, applies one change, lays out, takes
 * the damage and redraws only that into the same surface. differingPixels then compares the kept
 * surface with Renderer::renderWindow. takeDamage is called before each change so that a check
 * sees only the damage from that change.
 */
#include "UiTest.h"
#include "WindowSurface.h"

#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Application.h"
#include "kit/ui/DamageRegion.h"
#include "kit/ui/Label.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Screen.h"

#include <cairo.h>

#include <cstring>
#include <functional>

using namespace kit;

namespace {

// A page with the kinds of views whose changes reach beyond their own frame: a subview sticking
// out of its parent, a clipping view scrolled by its bounds, a shadow, a label, a spinner.
struct Scene {
    std::shared_ptr<Window> window;
    // Each view is kept so a case can change it after the window has been built and drawn once.
    std::shared_ptr<View> parent, outsider, clipper, clipped, shadowed;
    std::shared_ptr<Label> label;
    std::shared_ptr<ActivityIndicatorView> spinner;

    // Layout runs last so every frame is final before the first damage is taken.
    Scene()
    {
        window = Window::make();
        window->makeKeyAndVisible();
        window->setBackgroundColor(Color::whiteColor());
        parent = View::make({ 20, 40, 100, 60 });
        parent->setBackgroundColor(Color::rgb(200, 200, 255));
        outsider = View::make({ 80, 50, 80, 40 }); // reaches 60 points past its parent's right edge
        outsider->setBackgroundColor(Color::rgb(255, 0, 0));
        parent->addSubview(outsider);
        clipper = View::make({ 20, 200, 120, 80 });
        clipper->setClipsToBounds(true);
        clipper->setBackgroundColor(Color::rgb(0, 200, 0));
        // At 120 points tall inside an 80-point clipper starting 10 down, the bottom 50 points of
        // this view are cut off, so scrolling the clipper's bounds brings hidden parts into view.
        clipped = View::make({ 10, 10, 60, 120 });
        clipped->setBackgroundColor(Color::rgb(0, 0, 200));
        clipper->addSubview(clipped);
        shadowed = View::make({ 180, 200, 80, 80 });
        shadowed->setBackgroundColor(Color::rgb(250, 250, 0));
        // With offset (4, 8) and radius 6, the shadow is drawn outside the view's 80 × 80 frame,
        // so damage must reach past the frame.
        shadowed->layer().setShadowOpacity(0.8);
        shadowed->layer().setShadowRadius(6);
        shadowed->layer().setShadowOffset({ 4, 8 });
        label = Label::make({ 20, 320, 200, 24 });
        label->setText("第一行");
        // The spinner takes its size from its style; only its centre is set here.
        spinner = ActivityIndicatorView::make(ActivityIndicatorView::Style::Gray);
        spinner->setCenter({ 160, 420 });
        for (auto view : std::initializer_list<std::shared_ptr<View>> { parent, clipper, shadowed, label, spinner })
            window->addSubview(view);
        window->layoutIfNeeded();
    }
};

// Pixels that differ between the kept surface and a full draw.
int differingPixels(cairo_surface_t* kept, const Image& full)
{
    // The width and height come from the kept surface, and each row is stepped with its own
    // surface's stride, so row padding is never compared.
    int width = cairo_image_surface_get_width(kept), height = cairo_image_surface_get_height(kept);
    int strideA = cairo_image_surface_get_stride(kept), strideB = cairo_image_surface_get_stride(full.surface());
    const unsigned char* a = cairo_image_surface_get_data(kept);
    const unsigned char* b = cairo_image_surface_get_data(full.surface());
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += std::memcmp(a + y * strideA + x * 4, b + y * strideB + x * 4, 4) != 0;
    return differing;
}

} // namespace

class DamageTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The status bar stays hidden so it is not drawn into any render in these tests.
        Application::shared().setStatusBarHidden(true);
    }
};

// The backend's way of drawing: only what changed is drawn again into the surface kept from the
// frame before. Whatever the change, the result must be what a full draw shows, and the part
// drawn again must be small.
TEST_F(DamageTest, ChangesDrawnIntoTheKeptSurfaceMatchAFullDraw)
{
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
    };
    // Each change reaches beyond its own frame or its own view: text growing, a parent whose
    // subview sticks out, bounds scrolling, shadows, alpha, transforms, restacking and a spinner
    // turning.
    const Case cases[] = {
        { "label text", [](Scene& s) { s.label->setText("第二行, longer than the first"); } },
        { "label text taller than the label",
            [](Scene& s) {
                s.label->setNumberOfLines(0);
                s.label->setText("one\ntwo\nthree\nfour");
            } },
        { "view moved",
            [](Scene& s) {
                s.shadowed->setCenter({ 100, 480 });
            } },
        { "parent hidden, subview outside it", [](Scene& s) { s.parent->setHidden(true); } },
        { "parent moved, subview outside it",
            [](Scene& s) {
                s.parent->setCenter({ 200, 140 });
            } },
        { "subview removed", [](Scene& s) { s.outsider->removeFromSuperview(); } },
        { "scrolled by the bounds",
            [](Scene& s) {
                s.clipper->setBounds({ 0, 30, 120, 80 });
            } },
        { "background colour", [](Scene& s) { s.clipped->setBackgroundColor(Color::rgb(90, 90, 90)); } },
        { "shadow grown", [](Scene& s) { s.shadowed->layer().setShadowRadius(14); } },
        { "shadow taken away", [](Scene& s) { s.shadowed->layer().setShadowOpacity(0); } },
        { "alpha", [](Scene& s) { s.parent->setAlpha(0.3); } },
        { "transform", [](Scene& s) { s.shadowed->setTransform(AffineTransform::makeRotation(0.4)); } },
        { "sent to the back under a sibling",
            [](Scene& s) {
                s.shadowed->setCenter({ 100, 240 });
                s.window->sendSubviewToBack(*s.shadowed);
            } },
        { "spinner turned",
            [](Scene& s) {
                s.spinner->startAnimating();
                // Advancing the test loop by 0.1 is what turns the started spinner to a later
                // step.
                loop().advance(0.1);
            } },
    };
    // Damage is held in window points, so its area is compared against the screen's area in
    // points.
    double windowArea = Screen::main().bounds().size.width * Screen::main().bounds().size.height;
    for (const Case& c : cases) {
        // A new Scene for each case keeps one change from carrying over into the next.
        Scene scene;
        auto kept = makeWindowSurface();
        // The first redraw uses all the damage left from building the scene, so the kept surface
        // should equal a full render; the ASSERT stops the case if it does not.
        Renderer::redraw(kept.get(), *scene.window, scene.window->takeDamage());
        ASSERT_EQ(differingPixels(kept.get(), Renderer::renderWindow(*scene.window)), 0) << c.name;

        c.change(scene);
        // Layout runs before taking damage so that whatever the change moves during layout is in
        // the damage too.
        scene.window->layoutIfNeeded();
        DamageRegion damage = scene.window->takeDamage();
        EXPECT_FALSE(damage.isEmpty()) << c.name;
        // Damage smaller than a third of the window shows that the redraw was partial and not the
        // whole window.
        EXPECT_LT(damage.area(), windowArea / 3) << c.name << ": only the changed part is drawn again";
        Renderer::redraw(kept.get(), *scene.window, damage);
        EXPECT_EQ(differingPixels(kept.get(), Renderer::renderWindow(*scene.window)), 0) << c.name;
        scene.spinner->stopAnimating();
    }
}

TEST_F(DamageTest, TheDamageIsWhatChangedAndNothingMore)
{
    Scene scene;
    // Damage left from building the scene is dropped here, so the next check sees only the label's
    // change.
    scene.window->takeDamage();

    scene.label->setText("第一行");
    EXPECT_TRUE(scene.window->takeDamage().isEmpty()) << "the same text changes nothing";
    // A list's cell in its middle column, placed again on every pass of the list's layout.
    Rect between { 110 + 5.0 / 6, 165.1, 98 + 1.0 / 3, 160.78 };
    // This frame's fractions cannot be stored exactly in a double; setting it again after layout
    // must still count as the same frame, with no layout and no damage.
    scene.shadowed->setFrame(between);
    scene.window->layoutIfNeeded();
    scene.window->takeDamage();
    scene.shadowed->setFrame(between);
    EXPECT_FALSE(scene.shadowed->needsLayout());
    EXPECT_TRUE(scene.window->takeDamage().isEmpty()) << "the same frame changes nothing";

    scene.clipper->setBounds({ 0, 30, 120, 80 });
    scene.window->layoutIfNeeded();
    scene.window->takeDamage();
    // The rect is given in the clipped view's own coordinates, 20 × 10 points.
    scene.clipped->setNeedsDisplayInRect({ 10, 40, 20, 10 });
    // Bounds scrolled by 30: the rect lies at 20 + 10 + 10, 200 + 10 + 40 - 30 in the window.
    EXPECT_EQ(scene.window->takeDamage().bounds(), (Rect { 39, 219, 22, 12 })) << "a pixel of antialiasing around it";

    scene.spinner->startAnimating();
    // Starting the spinner causes damage of its own; it is taken here so only the turn counts
    // below.
    scene.window->takeDamage();
    loop().advance(0.1);
    EXPECT_EQ(scene.window->takeDamage().bounds(), scene.spinner->frame().insetBy(-1, -1))
        << "a turning spinner draws its own square only";

    // A label not in any window moves and changes text without adding damage to the scene's
    // window.
    auto loose = Label::make({ 0, 0, 100, 20 });
    loose->setText("not in a window");
    loose->setCenter({ 50, 50 });
    EXPECT_TRUE(scene.window->takeDamage().isEmpty());

    // The dimming covers the whole window, so changing brightness damages all of it; brightness
    // goes back to 1 so it does not leak into later tests.
    Screen::main().setBrightness(0.5);
    EXPECT_TRUE(scene.window->isWhollyDamaged()) << "the dimming covers the window";
    Screen::main().setBrightness(1);
}

TEST_F(DamageTest, RegionsMergeWhatTouchesAndStayFew)
{
    DamageRegion region;
    region.add({ 0, 0, 10, 10 });
    // Rects that only share an edge still merge, and a rect inside another adds nothing, leaving
    // {0, 0, 20, 10}.
    region.add({ 10, 0, 10, 10 }); // shares an edge
    region.add({ 5, 5, 2, 2 });    // inside
    ASSERT_EQ(region.rects().size(), 1u);
    EXPECT_EQ(region.rects()[0], (Rect { 0, 0, 20, 10 }));

    region.add({ 100, 100, 10, 10 });
    // Starting at y 30, this rect lies below the merged one at 0 to 10, so three rects stay apart.
    region.add({ 12, 30, 4, 4 });
    EXPECT_EQ(region.rects().size(), 3u) << "apart, they stay apart";
    // This rect covers x 0 to 120 and y 8 to 108, which overlaps all three, so the bounds grow to
    // 0, 0, 120, 110.
    region.add({ 0, 8, 120, 100 }); // bridges all three
    ASSERT_EQ(region.rects().size(), 1u);
    EXPECT_EQ(region.bounds(), (Rect { 0, 0, 120, 110 }));

    DamageRegion many;
    for (int i = 0; i < 20; ++i)
        many.add({ i * 30.0, (i % 2) * 300.0, 10, 10 });
    EXPECT_LE(many.rects().size(), DamageRegion::kMaximumRects);
    EXPECT_EQ(many.bounds(), (Rect { 0, 0, 580, 310 })) << "nothing is lost in merging";

    DamageRegion half;
    half.add({ 0.25, 1.5, 10, 3.2 });
    half.add({ 315, 560, 20, 20 });
    // At scale 2, {0.25, 1.5, 10, 3.2} spans pixels 0.5 to 20.5 and 3 to 9.4, grown outward to
    // 0..21 and 3..10; {315, 560, 20, 20} spans 630 to 670 and 1120 to 1160, cut to the 640 × 1136
    // surface.
    auto pixels = half.pixelRects(2, 640, 1136);
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_EQ(pixels[0], (PixelRect { 0, 3, 21, 7 })) << "grown to whole pixels";
    EXPECT_EQ(pixels[1], (PixelRect { 630, 1120, 10, 16 })) << "kept within the surface";
}

/*
 * Runs a side drawer: a root page fills the view, a left page lies beneath it, and a background
 * image sits behind both. The drawer opens through showLeftViewController or a pan released
 * rightward. It closes through a tap on the root page, a pan released any other way, goBack or
 * pushToNewViewController. Opening puts the left page's view beneath the root page and tells the
 * left page it appears, and closing tells it it has gone. m_showingLeftView, m_panDirection and
 * the tap's enabled state carry the open or closed state between the gesture handlers and the
 * animations. m_animationType picks whether the root page slides, slides and scales, or slides and
 * turns.
 */
#include "src/app/FLSideSlipViewController.h"

#include "kit/base/RunLoop.h"
#include "kit/ui/TabBarController.h"
#include "src/widgets/WeakCall.h"

#include <numbers>

using kit::AffineTransform;

namespace {

// Takes a page out of the drawer: its view, if it was ever loaded, and the page itself.
void removeChildPage(kit::ViewController& page)
{
    // A page whose view never loaded has nothing in the view tree, and the check keeps the lazy
    // view() from loading it only to remove it.
    if (page.isViewLoaded())
        page.view()->removeFromSuperview();
    page.removeFromParentViewController();
}

} // namespace

std::shared_ptr<FLSideSlipViewController> FLSideSlipViewController::initWithRootViewController(
    std::shared_ptr<kit::ViewController> root)
{
    auto drawer = std::make_shared<FLSideSlipViewController>();
    // Setting the root reads the drawer's view, so viewDidLoad has placed the background image
    // before the root page's view is added above it.
    drawer->setRootViewController(std::move(root));
    return drawer;
}

void FLSideSlipViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    auto bounds = view()->bounds();
    // The background sits at index 0, beneath the left and root pages, and starts at the closed
    // alpha; setUnderAlpha fades it together with the left page.
    m_backGroundImage = kit::ImageView::make(bounds);
    m_backGroundImage->setImage(kit::Image::named("backGroundImage"));
    m_backGroundImage->setAutoresizingMask(
        kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
    m_backGroundImage->setAlpha(kClosedAlpha);
    view()->insertSubview(m_backGroundImage, 0);
    // The clear cover is made once here, but coverRoot lays it on the root page only while the
    // drawer is open.
    m_overView = kit::View::make(view()->frame());
    m_overView->setBackgroundColor(kit::Color::clearColor());
    m_overView->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
}

std::shared_ptr<kit::View> FLSideSlipViewController::rootView() const
{
    return m_rootViewController ? m_rootViewController->view() : nullptr;
}

std::shared_ptr<kit::View> FLSideSlipViewController::leftView() const
{
    return m_leftViewController ? m_leftViewController->view() : nullptr;
}

void FLSideSlipViewController::setRootViewController(std::shared_ptr<kit::ViewController> root)
{
    if (m_rootViewController)
        removeChildPage(*m_rootViewController);
    m_rootViewController = std::move(root);
    // A null root returns before new recognizers are made, so m_pan and m_tap keep the ones from
    // the previous root.
    if (!m_rootViewController)
        return;
    auto rootPageView = m_rootViewController->view();
    // The new root page starts flat, so its rasterizing flag is cleared along with setting its
    // layer's z position.
    rootPageView->layer().setZPosition(kRootZPosition);
    m_rootLayerRasterizes = false;
    addChildViewController(m_rootViewController);
    rootPageView->setFrame(view()->bounds());
    rootPageView->setBackgroundColor(kit::Color::whiteColor());
    rootPageView->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
    view()->addSubview(rootPageView);

    // The drawer keeps m_pan and m_tap itself, so their handlers capture it weakly; a strong
    // capture would form a cycle.
    std::weak_ptr weak = sharedFrom(this);
    m_pan = kit::PanGestureRecognizer::make();
    m_pan->onAction = [weak](kit::GestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            self->pan(static_cast<kit::PanGestureRecognizer&>(recognizer));
    };
    m_pan->shouldBegin = [weak](kit::GestureRecognizer& recognizer) {
        auto self = weak.lock();
        return self && self->gestureRecognizerShouldBegin(recognizer);
    };
    rootPageView->addGestureRecognizer(m_pan);
    m_tap = kit::TapGestureRecognizer::make();
    m_tap->onAction = [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->tapInRootController();
    };
    rootPageView->addGestureRecognizer(m_tap);
    // The tap stays off while the drawer is closed; animateOpen turns it on so that a tap on the
    // moved root page closes the drawer.
    m_tap->setEnabled(false);
}

void FLSideSlipViewController::setLeftViewController(std::shared_ptr<kit::ViewController> left)
{
    if (m_leftViewController)
        removeChildPage(*m_leftViewController);
    m_leftViewController = std::move(left);
    // Without a left page the drawer cannot open: followDrag and the pan's release both check
    // m_canShowLeft.
    m_canShowLeft = m_leftViewController != nullptr;
    if (!m_leftViewController)
        return;
    addChildViewController(m_leftViewController);
    // Loads the page; its view joins the drawer's only when the drawer opens.
    m_leftViewController->view()->setAlpha(kClosedAlpha);
}

// Reading the loaded view changes nothing, though the lazy getter is not const.
double FLSideSlipViewController::drawerWidth() const
{
    // An unloaded drawer reports a width of 0, which turnedTransform treats as no turn at all.
    return isViewLoaded() ? const_cast<FLSideSlipViewController*>(this)->view()->bounds().width() : 0;
}

AffineTransform FLSideSlipViewController::tuckedTransform() const
{
    // This is where the left page waits while closed, shifted left by m_leftDistance and shrunk to
    // m_scaleSize; animateOpen brings it to identity from here.
    return AffineTransform::makeTranslation(-m_leftDistance, 0)
        .concatenated(AffineTransform::makeScale(m_scaleSize, m_scaleSize));
}

AffineTransform FLSideSlipViewController::flatOpenTransform(double offset) const
{
    // Only the plain slide keeps the root page at full size; both other animation types shrink it
    // to m_scaleSize.
    double scale = m_animationType == kAnimationSlide ? 1 : m_scaleSize;
    return AffineTransform::makeTranslation(offset, 0).concatenated(AffineTransform::makeScale(scale, scale));
}

Transform3D FLSideSlipViewController::turnedTransform(double offset, double scale) const
{
    Transform3D transform;
    transform.set(1, 1, scale);
    transform.set(2, 2, scale);
    // The diagonal entries give the scale, entry (3,4) the perspective and entry (4,1) the
    // horizontal shift.
    transform.set(3, 4, kPerspective);
    transform.set(4, 1, offset);
    double width = drawerWidth();
    // The turn grows with the offset, and a full drawer width gives pi/6. For example, width 320
    // and offset 160 turn by pi/12. A zero width skips the division.
    double angle = width > 0 ? offset / width * std::numbers::pi / 6 : 0;
    return transform.rotatedAboutY(angle);
}

AffineTransform FLSideSlipViewController::getCGAffineTransform() const
{
    // m_panDirection 1 opens to the right by m_leftDistance; any other value mirrors it, for
    // example -200 for a distance of 200.
    return flatOpenTransform(m_panDirection == 1 ? m_leftDistance : -m_leftDistance);
}

Transform3D FLSideSlipViewController::getCATransform3D() const
{
    return turnedTransform(m_panDirection == 1 ? m_leftDistance : -m_leftDistance, m_scaleSize);
}

void FLSideSlipViewController::setRootLayerTransform(const Transform3D& transform, bool rasterizes)
{
    // The full 3D value and the rasterizing flag are kept on the drawer, while the root view
    // receives only the affine form.
    m_rootLayerTransform = transform;
    m_rootLayerRasterizes = rasterizes;
    if (auto root = rootView())
        root->setTransform(transform.affine());
}

void FLSideSlipViewController::moveRootToOpen(double offset)
{
    // Only slide-and-turn goes through the 3D transform and rasterizes; the other types set a flat
    // transform.
    if (m_animationType == kAnimationSlideAndTurn)
        setRootLayerTransform(turnedTransform(offset, m_scaleSize), true);
    else if (auto root = rootView())
        root->setTransform(flatOpenTransform(offset));
}

void FLSideSlipViewController::moveRootToClosed()
{
    // Both the stored 3D transform and the view's transform return to identity; the rasterizing
    // flag is left to the callers, which clear it themselves.
    m_rootLayerTransform = Transform3D::identity();
    if (auto root = rootView())
        root->setTransform(AffineTransform::identity());
}

void FLSideSlipViewController::prepareLeftView()
{
    // The flag is set even when there is no left page, so a drag that goes on does not call this
    // again.
    m_showingLeftView = true;
    auto left = leftView();
    if (!left)
        return;
    // The frame is set while the transform is identity, so it is the plain bounds; the tucked
    // transform is applied afterwards.
    left->setTransform(AffineTransform::identity());
    left->setFrame(view()->bounds());
    // Index 1 puts the left page above the background image at 0 and below the root page, which
    // was added after the image.
    view()->insertSubview(left, 1);
    left->setTransform(tuckedTransform());
    tellLeftPage(true);
}

// The left page may stay in the view tree while the drawer is closed, so the drawer itself tells it
// when it comes on screen (each opening) and when it has gone (each closing).
void FLSideSlipViewController::tellLeftPage(bool appearing)
{
    if (!m_leftViewController)
        return;
    m_leftViewController->beginAppearanceTransition(appearing, true);
    m_leftViewController->endAppearanceTransition();
}

void FLSideSlipViewController::setUnderAlpha(double alpha)
{
    // The left page and the background fade as one, from kClosedAlpha when closed to 1 when open.
    if (auto left = leftView())
        left->setAlpha(alpha);
    if (m_backGroundImage)
        m_backGroundImage->setAlpha(alpha);
}

void FLSideSlipViewController::coverRoot()
{
    auto root = rootView();
    if (root && m_overView)
        root->addSubview(m_overView);
}

void FLSideSlipViewController::uncoverRoot()
{
    if (m_overView)
        m_overView->removeFromSuperview();
}

void FLSideSlipViewController::showShadow(bool on)
{
    auto root = rootView();
    if (!root)
        return;
    auto& layer = root->layer();
    // Turning the shadow off only zeroes its opacity; the corner radius, offset, radius and path
    // stay as last set.
    layer.setShadowOpacity(on ? 0.8 : 0);
    if (!on)
        return;
    layer.setCornerRadius(4);
    layer.setShadowOffset({ 0, 0 });
    layer.setShadowRadius(4);
    // The shadow path is the drawer's bounds at this moment, so it is laid again after a rotation
    // through layoutRootView.
    layer.setShadowPath(view()->bounds());
}

void FLSideSlipViewController::showLeftViewController()
{
    prepareLeftView();
    showShadow(true);
    // Direction 1 is what getCGAffineTransform and getCATransform3D read as opening to the right.
    m_panDirection = 1;
    animateOpen();
}

void FLSideSlipViewController::animateOpen()
{
    if (m_tap)
        m_tap->setEnabled(true);
    kit::View::animate(kAnimationDuration, [this] {
        moveRootToOpen(m_leftDistance);
        if (auto left = leftView())
            left->setTransform(AffineTransform::identity());
        setUnderAlpha(1);
    });
    // The cover goes on at once, not when the animation ends.
    coverRoot();
}

void FLSideSlipViewController::showRootViewController(bool animated)
{
    // When animated is false the close runs with animations off; the completion turns them back
    // on, always to true, even if the drawer is gone by then.
    kit::View::setAnimationsEnabled(animated);
    m_showingLeftView = false;
    if (m_tap)
        m_tap->setEnabled(false);
    std::weak_ptr weak = sharedFrom(this);
    kit::View::animate(
        kAnimationDuration,
        [this] {
            moveRootToClosed();
            m_rootLayerRasterizes = false;
            if (auto left = leftView())
                left->setTransform(tuckedTransform());
            setUnderAlpha(kClosedAlpha);
        },
        [weak](bool) {
            if (auto self = weak.lock()) {
                self->uncoverRoot();
                self->showShadow(false);
                // The left page's view stays in the view tree on this path, which is why the page
                // is told directly that it has gone.
                self->tellLeftPage(false);
            }
            kit::View::setAnimationsEnabled(true);
        });
}

void FLSideSlipViewController::tapInRootController()
{
    showRootViewController(true);
}

std::shared_ptr<kit::NavigationController> FLSideSlipViewController::selectedNavigationController() const
{
    // Only a tab bar root whose selected tab is a navigation controller yields one; any other root
    // gives null.
    auto tabs = std::dynamic_pointer_cast<kit::TabBarController>(m_rootViewController);
    return tabs ? std::dynamic_pointer_cast<kit::NavigationController>(tabs->selectedViewController()) : nullptr;
}

void FLSideSlipViewController::pushToNewViewController(std::shared_ptr<kit::ViewController> page, bool animated)
{
    // The drawer closes first; if the selected tab has no navigation controller, the page is not
    // shown at all.
    showRootViewController(true);
    if (auto navigation = selectedNavigationController())
        navigation->pushViewController(std::move(page), animated);
}

bool FLSideSlipViewController::gestureRecognizerShouldBegin(kit::GestureRecognizer&) const
{
    if (m_canSlideInPush)
        return true;
    // Otherwise the drag may start only while the selected tab's navigation stack holds a single
    // page; a root without such a stack never starts it.
    auto navigation = selectedNavigationController();
    return navigation && navigation->viewControllers().size() == 1;
}

void FLSideSlipViewController::pan(kit::PanGestureRecognizer& recognizer)
{
    auto root = rootView();
    if (!root)
        return;
    switch (recognizer.state()) {
    case kit::GestureRecognizer::State::Began:
        showShadow(true);
        root->setNeedsDisplay();
        // The drag goes on from where the root page sits: m_leftDistance when open, otherwise the
        // root's frame origin.
        m_currentTranslateX = m_showingLeftView ? m_leftDistance : root->frame().origin.x;
        break;
    case kit::GestureRecognizer::State::Changed: {
        double velocity = recognizer.velocityInView(view().get()).x;
        // A zero velocity keeps the last direction.
        if (velocity > 0)
            m_panDirection = 1;
        else if (velocity < 0)
            m_panDirection = 0;
        // For example, a drawer open at 200 and dragged 50 to the left gives x = 150.
        followDrag(recognizer.translationInView(root.get()).x + m_currentTranslateX);
        break;
    }
    case kit::GestureRecognizer::State::Ended:
    case kit::GestureRecognizer::State::Cancelled: {
        // The release's direction decides, not how far the page has come.
        double velocity = recognizer.velocityInView(view().get()).x;
        // A zero velocity closes the drawer, as does any release while no left page can be shown.
        if (velocity > 0 && m_canShowLeft)
            openFromDrag();
        else
            closeFromDrag(velocity);
        break;
    }
    default:
        break;
    }
}

void FLSideSlipViewController::followDrag(double x)
{
    auto root = rootView();
    auto left = leftView();
    // At or left of the edge, or with nothing to show, the root page snaps flat without animation,
    // and the left page's view stays where it is.
    if (x <= 0 || !m_canShowLeft || !left) {
        m_showingLeftView = false;
        moveRootToClosed();
        return;
    }
    // With m_leftDistance 200 and m_scaleSize 0.8, x = 100 gives progress 0.5, root scale 0.9,
    // left scale 0.9 and left shift -100. From x = 200 on, the root stays at 0.8, the left page at
    // 1 and the shift at 0.
    double progress = x / m_leftDistance;
    setUnderAlpha(progress);
    if (!m_showingLeftView)
        prepareLeftView();
    double rootScale = m_scaleSize;
    double leftScale = 1;
    if (x < m_leftDistance) {
        rootScale = 1 - progress * (1 - m_scaleSize);
        leftScale = m_scaleSize + progress * (1 - m_scaleSize);
    }
    double shift = x - m_leftDistance < 0 ? x - m_leftDistance : 0;
    left->setTransform(
        AffineTransform::makeTranslation(shift, 0).concatenated(AffineTransform::makeScale(leftScale, leftScale)));
    if (m_animationType == kAnimationSlideAndTurn)
        setRootLayerTransform(turnedTransform(x, rootScale), true);
    else if (m_animationType == kAnimationSlideAndScale)
        root->setTransform(
            AffineTransform::makeTranslation(x, 0).concatenated(AffineTransform::makeScale(rootScale, rootScale)));
    else
        root->setTransform(AffineTransform::makeTranslation(x, 0));
}

void FLSideSlipViewController::openFromDrag()
{
    // A drag that never went right of 0 has not added the left page yet.
    if (!m_showingLeftView)
        prepareLeftView();
    animateOpen();
}

void FLSideSlipViewController::closeFromDrag(double velocity)
{
    m_rootLayerRasterizes = false;
    // The left page is tucked back only on a leftward flick; otherwise it keeps its drag transform
    // until it is removed at the end.
    bool tuck = velocity < 0 && m_showingLeftView;
    std::weak_ptr weak = sharedFrom(this);
    kit::View::animate(
        kAnimationDuration,
        [this, tuck] {
            moveRootToClosed();
            if (auto left = leftView(); left && tuck)
                left->setTransform(tuckedTransform());
            setUnderAlpha(kClosedAlpha);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            self->showShadow(false);
            self->m_showingLeftView = false;
            if (self->m_tap)
                self->m_tap->setEnabled(false);
            self->uncoverRoot();
            // Unlike showRootViewController, this path takes the left page's view out of the tree.
            if (auto left = self->leftView())
                left->removeFromSuperview();
            self->tellLeftPage(false);
        });
}

bool FLSideSlipViewController::shouldAutorotate() const
{
    // Rotation follows the root page; without one, the drawer's own default applies.
    return m_rootViewController ? m_rootViewController->shouldAutorotate() : ViewController::shouldAutorotate();
}

kit::OrientationMask FLSideSlipViewController::supportedInterfaceOrientations() const
{
    return m_rootViewController ? m_rootViewController->supportedInterfaceOrientations()
                                : ViewController::supportedInterfaceOrientations();
}

bool FLSideSlipViewController::goBack()
{
    // An open drawer takes the back action by closing itself; otherwise the root page decides, and
    // with no root the action is not handled.
    if (m_showingLeftView) {
        tapInRootController();
        return true;
    }
    return m_rootViewController && m_rootViewController->goBack();
}

void FLSideSlipViewController::willRotateTo(kit::InterfaceOrientation orientation, double duration)
{
    ViewController::willRotateTo(orientation, duration);
    // The root page is flattened before rotating, and the shadow is laid again after
    // kRotationFollowUpDelay, taking the bounds of that moment.
    moveRootToClosed();
    std::weak_ptr weak = sharedFrom(this);
    kit::RunLoop::main().postAfter(kRotationFollowUpDelay, [weak] {
        if (auto self = weak.lock())
            self->layoutRootView();
    });
}

void FLSideSlipViewController::layoutRootView()
{
    showShadow(true);
}

void FLSideSlipViewController::willAnimateRotationTo(kit::InterfaceOrientation orientation, double duration)
{
    ViewController::willAnimateRotationTo(orientation, duration);
    // The handler in m_rootBlock, if any, gets the orientation and duration of each animated
    // rotation.
    if (m_rootBlock)
        m_rootBlock(orientation, duration);
}

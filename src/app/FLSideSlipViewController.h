#pragma once

#include "kit/ui/AffineTransform.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Orientation.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/ViewController.h"
#include "src/app/Transform3D.h"

#include <cstdint>
#include <functional>
#include <memory>

// The side drawer, the window's root page: a root page (the tab bar controller) over a left page
// (the personal page). Opening slides the root page right by leftDistance and brings the left page
// in under it, by the menu button (showLeftViewController) or by dragging the root page; a clear
// overlay then covers the root page, and a tap on it, a leftward release or a push from the left
// page closes the drawer. It answers rotation with the root page's answers and runs the rotation
// block a page installed.
class FLSideSlipViewController : public kit::ViewController {
public:
    // The three ways the root page moves when the drawer opens.
    static constexpr std::uint64_t kAnimationSlide = 0;
    static constexpr std::uint64_t kAnimationSlideAndScale = 1;
    static constexpr std::uint64_t kAnimationSlideAndTurn = 2;

    static constexpr double kAnimationDuration = 0.3;
    static constexpr double kClosedAlpha = 0.7;
    static constexpr double kRootZPosition = 100;
    static constexpr double kPerspective = -1.0 / 600;
    static constexpr double kRotationFollowUpDelay = 0.1;

    // A drawer initialised with its root page.
    static std::shared_ptr<FLSideSlipViewController> initWithRootViewController(
        std::shared_ptr<kit::ViewController> root);

    const std::shared_ptr<kit::ViewController>& rootViewController() const { return m_rootViewController; }
    void setRootViewController(std::shared_ptr<kit::ViewController> root);
    const std::shared_ptr<kit::ViewController>& leftViewController() const { return m_leftViewController; }
    void setLeftViewController(std::shared_ptr<kit::ViewController> left);

    double leftDistance() const { return m_leftDistance; }
    void setLeftDistance(double distance) { m_leftDistance = distance; }
    double scaleSize() const { return m_scaleSize; }
    void setScaleSize(double scale) { m_scaleSize = scale; }
    std::uint64_t animationType() const { return m_animationType; }
    void setAnimationType(std::uint64_t type) { m_animationType = type; }
    // When false, the drag works only while the selected tab shows its root page.
    bool canSlideInPush() const { return m_canSlideInPush; }
    void setCanSlideInPush(bool can) { m_canSlideInPush = can; }

    // Run when the interface is about to rotate, with the new orientation and the duration.
    using RootBlock = std::function<void(kit::InterfaceOrientation, double duration)>;
    const RootBlock& rootBlock() const { return m_rootBlock; }
    void setRootBlock(RootBlock block) { m_rootBlock = std::move(block); }

    // Opens the left page, animated.
    void showLeftViewController();
    // Closes the left page.
    void showRootViewController(bool animated);
    // Closes the left page and, at once, pushes `page` onto the selected tab (which animates it).
    void pushToNewViewController(std::shared_ptr<kit::ViewController> page, bool animated);

    // The navigation stack of the root page's selected tab, if there is one.
    std::shared_ptr<kit::NavigationController> selectedNavigationController() const;

    // The drag and tap on the root page, and whether the drag may begin.
    void pan(kit::PanGestureRecognizer& recognizer);
    void tapInRootController();
    bool gestureRecognizerShouldBegin(kit::GestureRecognizer& recognizer) const;

    void showShadow(bool on);
    // The root page's open transform for the flat types, in the direction of the last drag.
    kit::AffineTransform getCGAffineTransform() const;
    // The root page's open transform of the turning type, in the direction of the last drag.
    Transform3D getCATransform3D() const;
    // Turns the root page's shadow on after a rotation.
    void layoutRootView();

    bool shouldAutorotate() const override;
    kit::OrientationMask supportedInterfaceOrientations() const override;
    void willRotateTo(kit::InterfaceOrientation orientation, double duration) override;
    void willAnimateRotationTo(kit::InterfaceOrientation orientation, double duration) override;
    // The back key closes the open left page, as a tap on the root page does; closed, the root
    // page's way back.
    bool goBack() override;

    // State, for the pages and tests that look at the drawer.
    bool showingLeftView() const { return m_showingLeftView; }
    bool canShowLeft() const { return m_canShowLeft; }
    // 1 after a rightward movement (opening), 0 after a leftward one.
    std::uint64_t panDirection() const { return m_panDirection; }
    const std::shared_ptr<kit::View>& overView() const { return m_overView; }
    const std::shared_ptr<kit::TapGestureRecognizer>& tapRecognizer() const { return m_tap; }
    const std::shared_ptr<kit::PanGestureRecognizer>& panRecognizer() const { return m_pan; }
    const std::shared_ptr<kit::ImageView>& backGroundImage() const { return m_backGroundImage; }
    // The turning type's layer transform of the root page (the screen shows its flat part) and
    // whether the root page is drawn as a bitmap while turned.
    const Transform3D& rootLayerTransform() const { return m_rootLayerTransform; }
    bool rootLayerRasterizes() const { return m_rootLayerRasterizes; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<kit::View> rootView() const;
    std::shared_ptr<kit::View> leftView() const;
    double drawerWidth() const;
    kit::AffineTransform tuckedTransform() const;
    kit::AffineTransform flatOpenTransform(double offset) const;
    Transform3D turnedTransform(double offset, double scale) const;
    void setRootLayerTransform(const Transform3D& transform, bool rasterizes);
    void moveRootToOpen(double offset);
    void moveRootToClosed();
    void prepareLeftView();
    void tellLeftPage(bool appearing);
    // The left page's and the background's alpha.
    void setUnderAlpha(double alpha);
    void coverRoot();
    void uncoverRoot();
    // Slides the root page open and the left page flat, then covers the root page.
    void animateOpen();
    void openFromDrag();
    void closeFromDrag(double velocity);
    void followDrag(double x);

    double m_currentTranslateX { 0 };
    std::uint64_t m_panDirection { 0 };
    std::shared_ptr<kit::View> m_overView;
    bool m_showingLeftView { false };
    bool m_canShowLeft { false };
    std::shared_ptr<kit::TapGestureRecognizer> m_tap;
    std::shared_ptr<kit::PanGestureRecognizer> m_pan;
    std::shared_ptr<kit::ImageView> m_backGroundImage;
    bool m_canSlideInPush { false };
    RootBlock m_rootBlock;
    std::shared_ptr<kit::ViewController> m_rootViewController;
    std::shared_ptr<kit::ViewController> m_leftViewController;
    double m_leftDistance { 238.0 };
    double m_scaleSize { 1.0 };
    std::uint64_t m_animationType { kAnimationSlideAndTurn };
    Transform3D m_rootLayerTransform;
    bool m_rootLayerRasterizes { false };
};

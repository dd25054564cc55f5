#pragma once

#include "kit/ui/NavigationBar.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit {

class ContainerView;
class NavigationController;
class PanGestureRecognizer;

// A stack of pages, the top one on show under a navigation bar. A push slides the new page in
// from the right over the old one; a pop slides the top page out to the right; a drag from the
// left edge pops interactively and may be called off. While a transition runs, the leaving page
// is still a child (its navigation controller is still there in viewWillDisappear); it leaves
// when the transition ends. Rotation is answered by the top page.
class NavigationController : public ViewController {
public:
    static std::shared_ptr<NavigationController> make(std::shared_ptr<ViewController> root = {});
    NavigationController();

    using Pages = std::vector<std::shared_ptr<ViewController>>;
    const Pages& viewControllers() const { return m_stack; }
    void setViewControllers(Pages pages, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;

    // A subclass may prepare the page (its navigation item, hiding the tab bar) before calling
    // this: the page's view loads here, not before. A page already in the stack is ignored.
    virtual void pushViewController(std::shared_ptr<ViewController> page, bool animated);
    // The page popped, or none when only the root is left.
    virtual std::shared_ptr<ViewController> popViewController(bool animated);
    // The pages popped, top first; none when `page` is not in the stack.
    Pages popToViewController(const ViewController& page, bool animated);
    Pages popToRootViewController(bool animated);

    const std::shared_ptr<NavigationBar>& navigationBar() const { return m_bar; }
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // The drag from the left edge that pops the top page. Its shouldBegin starts as the
    // controller's rule, which refuses while the top page shows left items of its own in place
    // of the back button; setting it to empty leaves only the rules that always hold: a page
    // to go back to, and no transition under way.
    const std::shared_ptr<PanGestureRecognizer>& interactivePopGestureRecognizer() const { return m_popGesture; }

    // The page about to show (before its view loads) and the page shown once its transition
    // completed (not for a drag called off), with whether it moved in animated.
    using ShowHandler = std::function<void(NavigationController&, ViewController&, bool animated)>;
    ShowHandler onWillShow;
    ShowHandler onDidShow;

    // A page above the root hides the tab bar (see hidesBottomBarWhenPushed).
    bool hidesBottomBar() const;
    bool isTransitioning() const { return m_transition.has_value(); }

    bool shouldAutorotate() const override;
    OrientationMask supportedInterfaceOrientations() const override;
    // The top page's own way back, else the bar's back button (a page's own back item in its
    // place included) while the bar shows; nothing on the root page. A transition under way takes
    // the key.
    bool goBack() override;

    static constexpr double kTransitionDuration = 0.35;
    static constexpr double kBarFadeDuration = 0.2;
    // How far the page underneath lags behind, as a share of the width.
    static constexpr double kParallax = 0.3;

protected:
    void loadView() override;
    void childViewControllersDidChange() override;
    Pages childrenForRotation() const override;

private:
    struct Transition {
        std::shared_ptr<ViewController> from;
        std::shared_ptr<ViewController> to;
        Pages leaving;
        bool push { true };
        bool interactive { false };
        bool visible { false };
        int id { 0 };
    };

    bool isOnScreen() const;
    double barHeight() const;
    Rect contentFrame();
    void layoutContent();
    void updateBar(bool animated);
    void startTransition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to, Pages leaving,
        bool push, bool animated);
    void finishTransition(bool completed);
    void finishRunningTransition();
    void handlePopGesture();
    void beginInteractivePop();
    void followPopGesture(double translation);
    void endInteractivePop(bool complete, double translation);
    bool defaultPopRule() const;
    Pages popPagesAbove(size_t index, bool animated);

    std::shared_ptr<std::weak_ptr<NavigationController>> m_self {
        std::make_shared<std::weak_ptr<NavigationController>>()
    };
    Pages m_stack;
    std::shared_ptr<NavigationBar> m_bar;
    std::shared_ptr<PanGestureRecognizer> m_popGesture;
    std::optional<Transition> m_transition;
    int m_nextTransitionId { 1 };
    bool m_barHidden { false };
};

} // namespace kit

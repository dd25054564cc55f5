/*
 * Keeps a stack of child pages and shows the top one under a NavigationBar in a container view.
 * Each change to the stack (set, push or pop) first settles any running transition, then edits
 * m_stack and the child links. startTransition then updates the bar and tab bar, starts appearance
 * calls and slides the pages. finishTransition, called directly or from an animation completion
 * matched by transition id, removes the hidden view, ends the appearance calls and releases the
 * leaving pages. A screen-edge pan drives an interactive pop, and that page leaves m_stack only
 * when the drag completes. The container's onLayout places the bar and the top page.
 */
#include "kit/ui/NavigationController.h"

#include "kit/ui/Application.h"
#include "kit/ui/ContainerView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScreenEdgePanGestureRecognizer.h"
#include "kit/ui/TabBarController.h"

#include <algorithm>

namespace kit {

namespace {

// A released drag pops when it is thrown to the right, or is past half way and not thrown back.
constexpr double kThrowSpeed = 300;
// A drag released near its end still animates for at least this long.
constexpr double kMinimumFinishDuration = 0.1;

} // namespace

std::shared_ptr<NavigationController> NavigationController::make(std::shared_ptr<ViewController> root)
{
    auto controller = std::make_shared<NavigationController>();
    if (root)
        controller->setViewControllers({ std::move(root) });
    return controller;
}

// The gesture's rule reaches the controller through a cell filled once the controller is
// shared (the view loads, and with it the gesture, only then).
NavigationController::NavigationController()
    : m_bar(NavigationBar::make())
    , m_popGesture(ScreenEdgePanGestureRecognizer::make())
{
    // m_self is empty until loadView fills it, and the gesture's rule is false both before then
    // and after the controller is gone.
    m_popGesture->shouldBegin = [cell = m_self](GestureRecognizer&) {
        auto self = cell->lock();
        return self && self->defaultPopRule();
    };
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return m_stack.empty() ? nullptr : m_stack.back();
}

bool NavigationController::isOnScreen() const
{
    // Appearing counts as on screen, so a page pushed while the controller is coming on screen
    // still receives appearance calls.
    return appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
}

void NavigationController::loadView()
{
    auto container = ContainerView::make(Screen::main().bounds());
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
    *m_self = weak;
    container->onLayout = [weak] {
        if (auto self = weak.lock())
            self->layoutContent();
    };
    m_bar->onBack = [weak] {
        if (auto self = weak.lock())
            self->popViewController(true);
    };
    m_popGesture->onAction = [weak](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->handlePopGesture();
    };
    container->addGestureRecognizer(m_popGesture);
    container->addSubview(m_bar);
    setView(container);
    // A page set before the view loaded is shown now, beneath the bar, and the bar takes its items
    // without a fade.
    if (auto top = topViewController()) {
        container->insertSubviewBelow(top->view(), *m_bar);
        updateBar(false);
    }
}

double NavigationController::barHeight() const
{
    bool landscape = isLandscape(Application::shared().interfaceOrientation());
    double statusBar = Application::shared().isStatusBarHidden() ? 0 : Application::kStatusBarHeight;
    // In portrait with the status bar shown, this is kStatusBarHeight plus 44. In landscape it is
    // kStatusBarHeight plus 32, and with the status bar hidden just 44 or 32.
    return statusBar + (landscape ? NavigationBar::kLandscapeContentHeight : NavigationBar::kContentHeight);
}

Rect NavigationController::contentFrame()
{
    Rect bounds = view()->bounds();
    if (m_barHidden)
        return bounds;
    // Capping top at the bounds' height keeps the content height from going negative.
    double top = std::min(barHeight(), bounds.height());
    return { 0, top, bounds.width(), bounds.height() - top };
}

void NavigationController::layoutContent()
{
    Rect bounds = view()->bounds();
    m_bar->setFrame({ 0, 0, bounds.width(), barHeight() });
    m_bar->setHidden(m_barHidden);
    if (m_transition)
        return; // the transition places its pages itself
    if (auto top = topViewController(); top && top->isViewLoaded())
        top->view()->setFrame(contentFrame());
}

void NavigationController::updateBar(bool animated)
{
    auto top = topViewController();
    // The page below the top supplies the back item, which gives the back button and its title.
    auto below = m_stack.size() >= 2 ? m_stack[m_stack.size() - 2] : nullptr;
    m_bar->setItems(top ? top->navigationItem() : nullptr, below ? below->navigationItem() : nullptr, animated);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (hidden == m_barHidden)
        return;
    m_barHidden = hidden;
    if (!isViewLoaded())
        return;
    // The bar's hidden state and the page's new frame are both set inside layoutContent, within or
    // outside an animation.
    if (animated)
        View::animate(kBarFadeDuration, [this] { layoutContent(); });
    else
        View::performWithoutAnimation([this] { layoutContent(); });
}

bool NavigationController::hidesBottomBar() const
{
    // The root page is skipped, so only pages pushed above it can hide the bottom bar.
    return std::any_of(m_stack.begin() + (m_stack.empty() ? 0 : 1), m_stack.end(),
        [](const auto& page) { return page->hidesBottomBarWhenPushed(); });
}

NavigationController::Pages NavigationController::childrenForRotation() const
{
    auto top = topViewController();
    // Rotation is forwarded only to a top page whose view is loaded.
    return top && top->isViewLoaded() ? Pages { top } : Pages {};
}

bool NavigationController::shouldAutorotate() const
{
    auto top = topViewController();
    return top ? top->shouldAutorotate() : ViewController::shouldAutorotate();
}

OrientationMask NavigationController::supportedInterfaceOrientations() const
{
    auto top = topViewController();
    return top ? top->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

bool NavigationController::goBack()
{
    // A back request during a transition counts as handled, and nothing moves.
    if (isTransitioning())
        return true;
    if (auto top = topViewController(); top && top->goBack())
        return true;
    // The top page gets the first say. After it, the bar's back is pressed only when there is a
    // page below and the bar is visible.
    return m_stack.size() > 1 && !m_barHidden && m_bar->pressBack();
}

void NavigationController::childViewControllersDidChange()
{
    // A page taken out by hand leaves the stack too.
    auto& children = childViewControllers();
    // erase_if keeps the order of the pages that remain.
    std::erase_if(m_stack,
        [&](const auto& page) { return std::find(children.begin(), children.end(), page) == children.end(); });
}

void NavigationController::setViewControllers(Pages pages, bool animated)
{
    std::erase(pages, nullptr);
    // Any running transition is settled first, so from is the settled top.
    finishRunningTransition();
    auto from = topViewController();
    Pages leaving;
    for (auto& page : m_stack)
        if (std::find(pages.begin(), pages.end(), page) == pages.end())
            leaving.push_back(page);
    auto to = pages.empty() ? nullptr : pages.back();
    // A new top page comes in as a push; one that was already in the stack, as a pop.
    bool push = std::find(m_stack.begin(), m_stack.end(), to) == m_stack.end();
    // Only pages not already children are added. Pages that left are released when the transition
    // finishes.
    for (auto& page : pages)
        if (page->parentViewController().get() != this)
            addChildViewController(page);
    m_stack = pages;
    startTransition(from, to, std::move(leaving), push, animated);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> page, bool animated)
{
    // A null page, or one already in the stack, is ignored.
    if (!page || std::find(m_stack.begin(), m_stack.end(), page) != m_stack.end())
        return;
    finishRunningTransition();
    auto from = topViewController();
    m_stack.push_back(page);
    addChildViewController(page);
    startTransition(from, page, {}, true, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    if (m_stack.size() < 2)
        return nullptr;
    // popPagesAbove returns the pages top first, so front() is the page that was on top.
    auto popped = popPagesAbove(m_stack.size() - 2, animated);
    return popped.empty() ? nullptr : popped.front();
}

NavigationController::Pages NavigationController::popToViewController(const ViewController& page, bool animated)
{
    auto it = std::find_if(m_stack.begin(), m_stack.end(), [&](const auto& p) { return p.get() == &page; });
    if (it == m_stack.end())
        return {};
    return popPagesAbove(static_cast<size_t>(it - m_stack.begin()), animated);
}

NavigationController::Pages NavigationController::popToRootViewController(bool animated)
{
    return m_stack.empty() ? Pages {} : popPagesAbove(0, animated);
}

NavigationController::Pages NavigationController::popPagesAbove(size_t index, bool animated)
{
    if (index + 1 >= m_stack.size())
        return {};
    finishRunningTransition();
    // The pages are taken in reverse. For [R,A,B,C] and index 1, popped is [C,B].
    Pages popped(m_stack.rbegin(), m_stack.rend() - static_cast<std::ptrdiff_t>(index) - 1);
    auto from = topViewController();
    m_stack.resize(index + 1);
    startTransition(from, topViewController(), popped, false, animated);
    return popped;
}

// Puts `to` on show in place of `from`: the bar, the tab bar and the appearance of both pages
// follow at once; the pages slide (or jump, without animation), and when they are done the
// leaving pages are let go.
void NavigationController::startTransition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
    Pages leaving, bool push, bool animated)
{
    // leaving is captured by reference. It is used only in the early return below, before it is
    // moved into the transition.
    auto release = [&leaving, this] {
        for (auto& page : leaving)
            if (page->parentViewController().get() == this)
                page->removeFromParentViewController();
    };
    // With no view, or the same top page, nothing slides: leaving pages are released at once and
    // the bar is refreshed if loaded.
    if (!isViewLoaded() || from == to) {
        release();
        if (isViewLoaded())
            updateBar(false);
        return;
    }
    auto container = view();
    // from slides only if its view is actually in the container. Otherwise the new page simply
    // appears.
    bool fromShown = from && from->isViewLoaded() && from->view()->superview() == container;
    if (to) {
        // The handler is copied first, so the call runs even if it replaces onWillShow.
        if (auto handler = onWillShow)
            handler(*this, *to, animated);
        to->view(); // loads the page now, after whatever the caller prepared
    }
    updateBar(animated);
    if (auto tabs = tabBarController())
        tabs->updateTabBarVisibility();
    bool visible = isOnScreen();
    // Each transition gets a new id. An animation completion from an earlier, superseded
    // transition finds a different id and does nothing.
    m_transition = Transition { fromShown ? from : nullptr, to, std::move(leaving), push, false, visible,
        m_nextTransitionId++ };
    // The pages hear of it first: one may hide or show the bar, which moves the page's room.
    if (visible) {
        if (fromShown)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    Rect content = contentFrame();
    double width = content.width();
    if (to) {
        auto toView = to->view();
        View::performWithoutAnimation(
            [&] { toView->setFrame(fromShown ? content.offsetBy(push ? width : -width * kParallax, 0) : content); });
        // On a pop, the new page goes below the leaving one, which slides off over it. On a push
        // it goes just under the bar, above from.
        if (fromShown && !push)
            container->insertSubviewBelow(toView, *from->view());
        else
            container->insertSubviewBelow(toView, *m_bar);
    }
    // The values are captured by copy, since the animation runs this later. The pages are read
    // from m_transition at call time.
    auto moveToEnds = [this, content, width, push, fromShown] {
        if (m_transition->to)
            m_transition->to->view()->setFrame(content);
        if (fromShown)
            m_transition->from->view()->setFrame(content.offsetBy(push ? -width * kParallax : width, 0));
    };
    // Without animation, or with no page shown before, the pages jump to their ends and the
    // transition finishes at once.
    if (!animated || !fromShown) {
        View::performWithoutAnimation(moveToEnds);
        finishTransition(true);
        return;
    }
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
    int id = m_transition->id;
    View::animate(kTransitionDuration, moveToEnds, [weak, id](bool) {
        auto self = weak.lock();
        if (self && self->m_transition && self->m_transition->id == id)
            self->finishTransition(true);
    });
}

void NavigationController::finishTransition(bool completed)
{
    if (!m_transition)
        return;
    // A local reference keeps the controller alive while handlers and releases run.
    auto keep = shared_from_this();
    // The transition is moved out and cleared before any callback, so a handler that starts a new
    // transition finds none running.
    Transition transition = std::move(*m_transition);
    m_transition.reset();
    // On completion, `to` is shown. When a drag is called off, `from` stays.
    auto& shown = completed ? transition.to : transition.from;
    auto& hidden = completed ? transition.from : transition.to;
    if (hidden && hidden->isViewLoaded())
        hidden->view()->removeFromSuperview();
    if (transition.visible) {
        if (!completed) {
            // The drag was called off: the pages turn back the way they came.
            if (shown)
                shown->beginAppearanceTransition(true, true);
            if (hidden)
                hidden->beginAppearanceTransition(false, true);
        }
        // The page that was hidden ends its appearance change before the one that was shown.
        if (hidden)
            hidden->endAppearanceTransition();
        if (shown)
            shown->endAppearanceTransition();
    }
    if (completed) {
        // Leaving pages are released only on completion. A cancelled drag keeps its page as a
        // child.
        for (auto& page : transition.leaving)
            if (page->parentViewController().get() == this)
                page->removeFromParentViewController();
        // onDidShow is told the change was animated only when it was not a drag.
        if (auto handler = onDidShow; handler && shown)
            handler(*this, *shown, !transition.interactive);
    }
    // With the transition cleared, the next layout lets layoutContent place the shown page in its
    // content frame.
    if (isViewLoaded())
        view()->setNeedsLayout();
    // A page that allowed the window's orientation may have given way to one that does not.
    if (completed)
        setNeedsUpdateOfSupportedInterfaceOrientations();
}

void NavigationController::finishRunningTransition()
{
    if (!m_transition)
        return;
    // The gesture is toggled off and on so the drag under way stops driving the transition. The
    // transition is then finished as called off, and the page stays on top.
    if (m_transition->interactive) {
        m_popGesture->setEnabled(false);
        m_popGesture->setEnabled(true);
        finishTransition(false);
        return;
    }
    // An animated transition counts as done at once. Its pending completion later finds another id
    // and does nothing.
    finishTransition(true);
}

bool NavigationController::defaultPopRule() const
{
    auto top = topViewController();
    if (!top)
        return false;
    auto item = top->navigationItem();
    // A swipe back is allowed only where the default back button would show: the top page has no
    // left items and does not hide it.
    return item->leftBarButtonItems().empty() && !item->hidesBackButton();
}

void NavigationController::handlePopGesture()
{
    auto& gesture = *m_popGesture;
    // A drag to the left counts as 0.
    double translation = std::max(0.0, gesture.translationInView(view().get()).x);
    switch (gesture.state()) {
    case GestureRecognizer::State::Began:
        // With fewer than two pages, or a transition running, the gesture is reset and nothing
        // moves.
        if (m_stack.size() < 2 || m_transition) {
            gesture.setEnabled(false);
            gesture.setEnabled(true);
            return;
        }
        beginInteractivePop();
        followPopGesture(translation);
        return;
    case GestureRecognizer::State::Changed:
        followPopGesture(translation);
        return;
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
        if (!m_transition || !m_transition->interactive)
            return;
        double speed = gesture.velocityInView(view().get()).x;
        bool ended = gesture.state() == GestureRecognizer::State::Ended;
        double width = contentFrame().width();
        // For a width of 320: released at 200 points with no speed completes; at 100 points thrown
        // at 400 completes; at 200 points thrown back at -400 is called off. A Cancelled gesture
        // never completes.
        bool complete = ended && (speed > kThrowSpeed || (translation > width / 2 && speed > -kThrowSpeed));
        endInteractivePop(complete, translation);
        return;
    }
    default:
        return;
    }
}

void NavigationController::beginInteractivePop()
{
    auto from = topViewController();
    auto to = m_stack[m_stack.size() - 2];
    bool visible = isOnScreen();
    // from is listed as leaving but stays in m_stack until the drag completes.
    m_transition = Transition { from, to, { from }, false, true, visible, m_nextTransitionId++ };
    auto toView = to->view();
    // The page below goes beneath from, which slides over it.
    view()->insertSubviewBelow(toView, *from->view());
    if (visible) {
        from->beginAppearanceTransition(false, true);
        to->beginAppearanceTransition(true, true);
    }
}

void NavigationController::followPopGesture(double translation)
{
    if (!m_transition || !m_transition->interactive)
        return;
    Rect content = contentFrame();
    double width = content.width();
    // For a translation of 80 on a width of 320, progress is 0.25. from sits at +80, and to sits
    // at -320 × kParallax × 0.75.
    double progress = width > 0 ? std::min(1.0, translation / width) : 1;
    View::performWithoutAnimation([&] {
        m_transition->from->view()->setFrame(content.offsetBy(progress * width, 0));
        m_transition->to->view()->setFrame(content.offsetBy(-width * kParallax * (1 - progress), 0));
    });
}

void NavigationController::endInteractivePop(bool complete, double translation)
{
    Rect content = contentFrame();
    double width = content.width();
    // On completion, the fraction is what is left to travel; when called off, it is how far to go
    // back. For width 320 and translation 240 completing, it is 0.25, giving 0.25 ×
    // kTransitionDuration, but never under 0.1.
    double remaining = width > 0 ? (complete ? width - translation : translation) / width : 0;
    double duration = std::max(kMinimumFinishDuration, kTransitionDuration * std::clamp(remaining, 0.0, 1.0));
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
    int id = m_transition->id;
    View::animate(
        duration,
        [&] {
            m_transition->from->view()->setFrame(complete ? content.offsetBy(width, 0) : content);
            m_transition->to->view()->setFrame(complete ? content : content.offsetBy(-width * kParallax, 0));
        },
        [weak, id, complete](bool) {
            auto self = weak.lock();
            if (!self || !self->m_transition || self->m_transition->id != id)
                return;
            // Called off: from is back in place and to's view is removed.
            if (!complete)
                return self->finishTransition(false);
            // Only now does the popped page leave the stack. The bar and tab bar follow before
            // finishTransition releases the page.
            self->m_stack.pop_back();
            self->updateBar(false);
            if (auto tabs = self->tabBarController())
                tabs->updateTabBarVisibility();
            self->finishTransition(true);
        });
}

} // namespace kit

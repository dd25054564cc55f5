/*
 * Builds each tab's navigation stack and gives it the app's bar look and back item. make sets the
 * shared bar appearance first, then pushes the root page through the override. The override
 * forwards every push to the base class with animation on. For pages above the root, it also hides
 * the bottom bar and adds a white back item that calls pop. After each push it replaces the
 * edge-drag's start test with one that holds only a weak reference to the controller.
 */
#include "src/app/KSBNavigationController.h"

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/UIBarButtonItemKSB.h"
#include "src/widgets/WeakCall.h"

#include <algorithm>
#include <mutex>

std::shared_ptr<KSBNavigationController> KSBNavigationController::make(std::shared_ptr<kit::ViewController> root)
{
    // The shared appearance is set before this controller's bar exists.
    initialize();
    auto controller = std::make_shared<KSBNavigationController>();
    // A null root leaves the stack empty. The root push goes through the override, which animates
    // it whatever flag is passed.
    if (root)
        controller->pushViewController(std::move(root), false);
    return controller;
}

void KSBNavigationController::initialize()
{
    // Repeated or concurrent calls set the appearance only the first time.
    static std::once_flag once;
    std::call_once(once, [] {
        auto& appearance = kit::NavigationBar::appearance();
        appearance.titleFont = kit::Font::system(19);
        appearance.titleColor = kit::Color::whiteColor();
        appearance.backgroundImage = kit::Image::solidColor(ShellColors::accent(), { 1, 1 });
        appearance.shadowImage = kit::Image::solidColor(ShellColors::accent(), { 1, 1 });
    });
}

void KSBNavigationController::pushViewController(std::shared_ptr<kit::ViewController> page, bool)
{
    auto& stack = viewControllers();
    // A null page, or one already on the stack, is dropped, so pushing the same page twice does
    // nothing.
    if (!page || std::find(stack.begin(), stack.end(), page) != stack.end())
        return;
    // Only pages above the root get this; the root keeps the tab bar and has no back item.
    if (!stack.empty()) {
        page->setHidesBottomBarWhenPushed(true);
        auto back = UIBarButtonItemKSB::itemOfBackWithTarget(sharedFrom(this), &KSBNavigationController::pop);
        back->setTintColor(kit::Color::whiteColor());
        page->navigationItem()->setLeftBarButtonItem(back);
        navigationBar()->setTintColor(kit::Color::whiteColor());
    }
    // The caller's animated flag is ignored here.
    NavigationController::pushViewController(std::move(page), true);
    // The edge drag pops even under a page's own left items; it still needs a page to go back to
    // and no transition under way before it begins, or it would take the drag from the drawer.
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The test is set again on every push. The closure holds a weak reference, so the recognizer
    // this controller owns does not keep it alive.
    interactivePopGestureRecognizer()->shouldBegin = [weak](kit::GestureRecognizer&) {
        auto self = std::static_pointer_cast<KSBNavigationController>(weak.lock());
        return self && self->viewControllers().size() > 1 && !self->isTransitioning();
    };
}

void KSBNavigationController::pop()
{
    popViewController(true);
}

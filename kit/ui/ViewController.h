#pragma once

#include "kit/ui/NavigationItem.h"
#include "kit/ui/Orientation.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

class NavigationController;
class TabBarController;

// A page: it owns a view, made on first use (loadView, then viewDidLoad), hears when that view
// comes on screen and goes off it, answers which interface orientations it allows, and may hold
// child pages (containers decide which child is asked and shown). Containers and the window
// drive the appearance transitions; each hook runs once per transition. A container passes its
// own appearance on to the children whose views are inside its view.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    static std::shared_ptr<ViewController> make();
    ViewController() = default;
    virtual ~ViewController() = default;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    std::shared_ptr<View> view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(std::shared_ptr<View> view);

    const std::string& title() const { return m_title; }
    // Also the title of the navigation item and of the tab item.
    void setTitle(std::string title);

    // What the navigation bar shows while this page is on top; made on first use, without
    // loading the view, so a navigation controller can set it before the page loads.
    const std::shared_ptr<NavigationItem>& navigationItem();
    // The page's tab, made on first use with the page's title.
    const std::shared_ptr<TabBarItem>& tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    // Pushed onto a navigation stack in a tab, this page hides the tab bar while it is shown.
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }
    // The nearest ancestor of each kind, if any.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Containment
    std::shared_ptr<ViewController> parentViewController() const { return m_parent.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    // The children whose views are inside this page's view: they share its appearance and
    // rotation.
    std::vector<std::shared_ptr<ViewController>> childrenOnScreen() const;

    // Appearance
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return m_appearance; }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Rotation: the window asks its root page, containers ask down their chain (a navigation
    // controller its top page, a tab bar controller its selected page).
    virtual bool shouldAutorotate() const { return true; }
    virtual OrientationMask supportedInterfaceOrientations() const { return OrientationMask::AllButUpsideDown; }
    // Steps of an interface rotation; by default each goes on to the children that rotate with
    // this page (childrenForRotation).
    // willAnimateRotationTo runs inside the rotation's animation, after the screen's bounds
    // have swapped; the views are laid out again in the same animation.
    virtual void willRotateTo(InterfaceOrientation orientation, double duration);
    virtual void willAnimateRotationTo(InterfaceOrientation orientation, double duration);
    virtual void didRotateFrom(InterfaceOrientation orientation);
    InterfaceOrientation interfaceOrientation() const;
    // The pages that answer for this one's rotation changed (a container's top or selected
    // page): when this page is in the key window, the interface turns if the window's root page
    // no longer supports the orientation it is drawn in.
    void setNeedsUpdateOfSupportedInterfaceOrientations();

    // The back key: does what this page's way back does (a container asks the page it shows
    // first). True when something went back; by default nothing does.
    virtual bool goBack() { return false; }

protected:
    // Makes the page's view; the default is a plain view as large as the screen.
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool) { }
    virtual void viewDidAppear(bool) { }
    virtual void viewWillDisappear(bool) { }
    virtual void viewDidDisappear(bool) { }
    // After a child was added or removed.
    virtual void childViewControllersDidChange() { }
    // The children told of a rotation: by default those whose views are loaded.
    virtual std::vector<std::shared_ptr<ViewController>> childrenForRotation() const;

private:
    std::shared_ptr<View> m_view;
    std::string m_title;
    std::shared_ptr<NavigationItem> m_navigationItem;
    std::shared_ptr<TabBarItem> m_tabBarItem;
    bool m_hidesBottomBarWhenPushed { false };
    std::weak_ptr<ViewController> m_parent;
    std::vector<std::shared_ptr<ViewController>> m_children;
    Appearance m_appearance { Appearance::Disappeared };
    bool m_transitionAnimated { false };
};

} // namespace kit

#pragma once

#include "kit/ui/Orientation.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

// A page: it owns a view, made on first use (loadView, then viewDidLoad), hears when that view
// comes on screen and goes off it, answers which interface orientations it allows, and may hold
// child pages (containers decide which child is asked and shown). Containers and the window
// drive the appearance transitions; each hook runs once per transition.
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
    void setTitle(std::string title) { m_title = std::move(title); }

    // Containment
    std::shared_ptr<ViewController> parentViewController() const { return m_parent.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();

    // Appearance
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return m_appearance; }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Rotation: the window asks its root page, containers ask down their chain.
    virtual bool shouldAutorotate() const { return true; }
    virtual OrientationMask supportedInterfaceOrientations() const { return OrientationMask::AllButUpsideDown; }
    // Steps of an interface rotation; by default each goes on to the child pages whose views
    // are loaded. willAnimateRotationTo runs inside the rotation's animation.
    virtual void willRotateTo(InterfaceOrientation orientation, double duration);
    virtual void willAnimateRotationTo(InterfaceOrientation orientation, double duration);
    virtual void didRotateFrom(InterfaceOrientation orientation);
    InterfaceOrientation interfaceOrientation() const;

protected:
    // Makes the page's view; the default is a plain view as large as the screen.
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool) { }
    virtual void viewDidAppear(bool) { }
    virtual void viewWillDisappear(bool) { }
    virtual void viewDidDisappear(bool) { }

private:
    std::shared_ptr<View> m_view;
    std::string m_title;
    std::weak_ptr<ViewController> m_parent;
    std::vector<std::shared_ptr<ViewController>> m_children;
    Appearance m_appearance { Appearance::Disappeared };
    bool m_transitionAnimated { false };
};

} // namespace kit

/*
 * Gives a page its view on first use, mirrors its title into its navigation and tab items, keeps
 * the parent and child links and passes the appearance and rotation hooks down the tree. view()
 * loads the view once, through loadView then viewDidLoad. Appearance runs as a pair of calls:
 * beginAppearanceTransition moves m_appearance to Appearing or Disappearing, and
 * endAppearanceTransition moves it on to Appeared or Disappeared; both repeat themselves on the
 * children whose views sit inside this view. Rotation steps go instead to childrenForRotation. A
 * parent holds its children strongly, and each child points back through a weak pointer.
 */
#include "kit/ui/ViewController.h"

#include "kit/base/MainThread.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarController.h"

#include <algorithm>

namespace kit {

std::shared_ptr<ViewController> ViewController::make()
{
    return std::make_shared<ViewController>();
}

std::shared_ptr<View> ViewController::view()
{
    KIT_ASSERT_MAIN_THREAD();
    // An override of loadView may leave m_view empty, so a screen-sized plain view is put in.
    // m_view is set before viewDidLoad runs, so a view() call made from viewDidLoad returns that
    // view without loading again.
    if (!m_view) {
        loadView();
        if (!m_view)
            m_view = View::make(Screen::main().bounds());
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    KIT_ASSERT_MAIN_THREAD();
    m_view = std::move(view);
}

void ViewController::setTitle(std::string title)
{
    m_title = std::move(title);
    // Only items already made need the new title, because navigationItem() and tabBarItem() make
    // their items with the current m_title.
    if (m_navigationItem)
        m_navigationItem->setTitle(m_title);
    if (m_tabBarItem)
        m_tabBarItem->setTitle(m_title);
}

const std::shared_ptr<NavigationItem>& ViewController::navigationItem()
{
    // Made without touching the view, so asking for the item never triggers loadView.
    if (!m_navigationItem)
        m_navigationItem = NavigationItem::make(m_title);
    return m_navigationItem;
}

const std::shared_ptr<TabBarItem>& ViewController::tabBarItem()
{
    if (!m_tabBarItem)
        m_tabBarItem = TabBarItem::make(m_title);
    return m_tabBarItem;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item)
{
    // A null item makes the next tabBarItem() call build a fresh one from the title.
    m_tabBarItem = std::move(item);
}

namespace {

// Walks up from `page` itself, so callers pass their parent: a navigation controller asking
// navigationController() gets the one around it, not itself.
template<typename Container>
std::shared_ptr<Container> nearestAncestor(std::shared_ptr<ViewController> page)
{
    for (; page; page = page->parentViewController())
        if (auto found = std::dynamic_pointer_cast<Container>(page))
            return found;
    return nullptr;
}

} // namespace

std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    return nearestAncestor<NavigationController>(parentViewController());
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const
{
    return nearestAncestor<TabBarController>(parentViewController());
}

void ViewController::loadView()
{
    m_view = View::make(Screen::main().bounds());
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child)
{
    KIT_ASSERT_MAIN_THREAD();
    // The child is first taken from any earlier parent, which hears childViewControllersDidChange,
    // so it sits in one list only. Adding a child that is already here moves it to the end and
    // tells this page twice. The child's view is not added here, and no appearance hook runs.
    if (!child || child.get() == this)
        return;
    child->removeFromParentViewController();
    child->m_parent = weak_from_this();
    m_children.push_back(std::move(child));
    childViewControllersDidChange();
}

void ViewController::removeFromParentViewController()
{
    KIT_ASSERT_MAIN_THREAD();
    auto parent = m_parent.lock();
    // The link is cleared before the check, so a second call, or a call on a page whose parent is
    // gone, does nothing.
    m_parent.reset();
    if (!parent)
        return;
    // The parent's vector may hold the last strong reference to this page, and erasing it would
    // destroy the page in the middle of this call.
    auto keep = shared_from_this();
    std::erase_if(parent->m_children, [this](const auto& c) { return c.get() == this; });
    parent->childViewControllersDidChange();
}

std::vector<std::shared_ptr<ViewController>> ViewController::childrenOnScreen() const
{
    std::vector<std::shared_ptr<ViewController>> onScreen;
    // Reads m_view and child->m_view directly, so a view that is not loaded yet is never loaded
    // here, and its child counts as off screen.
    if (!m_view)
        return onScreen;
    for (const auto& child : m_children)
        if (child->m_view && child->m_view->isDescendantOf(*m_view))
            onScreen.push_back(child);
    return onScreen;
}

std::vector<std::shared_ptr<ViewController>> ViewController::childrenForRotation() const
{
    std::vector<std::shared_ptr<ViewController>> loaded;
    // Takes each child whose view is loaded, even one whose view is not in this page's view at
    // all.
    for (const auto& child : m_children)
        if (child->isViewLoaded())
            loaded.push_back(child);
    return loaded;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    KIT_ASSERT_MAIN_THREAD();
    // A hook may remove this page from its parent, so a reference is held until the children have
    // been reached.
    auto keep = shared_from_this();
    m_transitionAnimated = animated;
    // The guards keep a hook from running twice. For example, calling begin(true) twice runs
    // viewWillAppear once. A reversal such as Appearing followed by begin(false) does run
    // viewWillDisappear. The animated flag is stored even when no hook runs, and the matching
    // did-hook later receives it.
    if (appearing && m_appearance != Appearance::Appeared && m_appearance != Appearance::Appearing) {
        m_appearance = Appearance::Appearing;
        viewWillAppear(animated);
    } else if (!appearing && m_appearance != Appearance::Disappeared && m_appearance != Appearance::Disappearing) {
        m_appearance = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    // Children get the call whether or not this page's own state changed.
    for (auto& child : childrenOnScreen())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    auto keep = shared_from_this();
    // When no begin came first, the state is already Appeared or Disappeared and no hook runs, but
    // the call still goes on to the children.
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_transitionAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_transitionAnimated);
    }
    // The on-screen children are worked out again here, so a child whose view left this view after
    // begin does not get this end.
    for (auto& child : childrenOnScreen())
        child->endAppearanceTransition();
}

void ViewController::willRotateTo(InterfaceOrientation orientation, double duration)
{
    // An override that does not call the base version stops the cascade to the children.
    for (auto& child : childrenForRotation())
        child->willRotateTo(orientation, duration);
}

void ViewController::willAnimateRotationTo(InterfaceOrientation orientation, double duration)
{
    for (auto& child : childrenForRotation())
        child->willAnimateRotationTo(orientation, duration);
}

void ViewController::didRotateFrom(InterfaceOrientation orientation)
{
    for (auto& child : childrenForRotation())
        child->didRotateFrom(orientation);
}

InterfaceOrientation ViewController::interfaceOrientation() const
{
    // The orientation belongs to the whole application, so every page returns the same value.
    return Application::shared().interfaceOrientation();
}

void ViewController::setNeedsUpdateOfSupportedInterfaceOrientations()
{
    auto& application = Application::shared();
    auto key = application.keyWindow();
    // Nothing happens when the view is not loaded or lies in another window than the key window.
    if (key && m_view && m_view->window() == key)
        application.rotateToSupportedOrientation();
}

} // namespace kit

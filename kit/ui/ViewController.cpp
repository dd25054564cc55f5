#include "kit/ui/ViewController.h"

#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"

#include <algorithm>

namespace kit {

std::shared_ptr<ViewController> ViewController::make()
{
    return std::make_shared<ViewController>();
}

std::shared_ptr<View> ViewController::view()
{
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
    m_view = std::move(view);
}

void ViewController::loadView()
{
    m_view = View::make(Screen::main().bounds());
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child)
{
    if (!child || child.get() == this)
        return;
    child->removeFromParentViewController();
    child->m_parent = weak_from_this();
    m_children.push_back(std::move(child));
}

void ViewController::removeFromParentViewController()
{
    auto parent = m_parent.lock();
    m_parent.reset();
    if (parent)
        std::erase_if(parent->m_children, [this](const auto& c) { return c.get() == this; });
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    m_transitionAnimated = animated;
    if (appearing && m_appearance != Appearance::Appeared && m_appearance != Appearance::Appearing) {
        m_appearance = Appearance::Appearing;
        viewWillAppear(animated);
    } else if (!appearing && m_appearance != Appearance::Disappeared && m_appearance != Appearance::Disappearing) {
        m_appearance = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_transitionAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_transitionAnimated);
    }
}

void ViewController::willRotateTo(InterfaceOrientation orientation, double duration)
{
    auto children = m_children;
    for (auto& child : children)
        if (child->isViewLoaded())
            child->willRotateTo(orientation, duration);
}

void ViewController::willAnimateRotationTo(InterfaceOrientation orientation, double duration)
{
    auto children = m_children;
    for (auto& child : children)
        if (child->isViewLoaded())
            child->willAnimateRotationTo(orientation, duration);
}

void ViewController::didRotateFrom(InterfaceOrientation orientation)
{
    auto children = m_children;
    for (auto& child : children)
        if (child->isViewLoaded())
            child->didRotateFrom(orientation);
}

InterfaceOrientation ViewController::interfaceOrientation() const
{
    return Application::shared().interfaceOrientation();
}

} // namespace kit

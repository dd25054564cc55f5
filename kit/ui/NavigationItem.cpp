/*
 * Holds what a page shows in a navigation bar and tells observers after each change. Every setter
 * stores its value first and then notifies one key from observableKeys, so an observer reading the
 * item sees the new value. The list setters drop null entries before storing.
 */
#include "kit/ui/NavigationItem.h"

#include <algorithm>

namespace kit {

std::shared_ptr<NavigationItem> NavigationItem::make(std::string title)
{
    auto item = std::make_shared<NavigationItem>();
    item->m_title = std::move(title);
    return item;
}

const std::vector<std::string>& NavigationItem::observableKeys()
{
    // Built once on the first call; the returned reference stays valid for the rest of the
    // program.
    static const std::vector<std::string> keys { "title", "titleView", "leftBarButtonItems", "rightBarButtonItems",
        "backBarButtonItem", "hidesBackButton" };
    return keys;
}

NavigationItem::Items NavigationItem::withoutEmpty(Items items)
{
    // Removing nulls keeps a rule the single-item getters rely on: a non-empty list has a real
    // item at its front.
    std::erase(items, nullptr);
    return items;
}

void NavigationItem::setTitle(std::string title)
{
    m_title = std::move(title);
    m_observers.notify("title");
}

void NavigationItem::setTitleView(std::shared_ptr<View> view)
{
    m_titleView = std::move(view);
    m_observers.notify("titleView");
}

void NavigationItem::setLeftBarButtonItems(Items items)
{
    m_leftItems = withoutEmpty(std::move(items));
    m_observers.notify("leftBarButtonItems");
}

std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const
{
    return m_leftItems.empty() ? nullptr : m_leftItems.front();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    // A null item becomes an empty list after withoutEmpty, so passing null clears the left items.
    setLeftBarButtonItems({ std::move(item) });
}

void NavigationItem::setRightBarButtonItems(Items items)
{
    m_rightItems = withoutEmpty(std::move(items));
    m_observers.notify("rightBarButtonItems");
}

std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const
{
    return m_rightItems.empty() ? nullptr : m_rightItems.front();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    setRightBarButtonItems({ std::move(item) });
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    m_backItem = std::move(item);
    m_observers.notify("backBarButtonItem");
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    m_observers.notify("hidesBackButton");
}

} // namespace kit

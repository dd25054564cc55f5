#pragma once

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/PropertyObservers.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

class View;

// What a page shows in the navigation bar while it is on top: a title or a title view, bar
// items on the left and on the right (left to right, and right to left from the bar's right
// edge), and whether the back button shows. `backBarButtonItem` is what the next page's back
// button shows for this page. Each set notifies the observers of its key ("title", "titleView",
// "leftBarButtonItems", "rightBarButtonItems", "backBarButtonItem", "hidesBackButton").
class NavigationItem {
public:
    static std::shared_ptr<NavigationItem> make(std::string title = {});
    NavigationItem() = default;
    NavigationItem(const NavigationItem&) = delete;
    NavigationItem& operator=(const NavigationItem&) = delete;

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    // Shown in place of the title, at its own size, centred.
    const std::shared_ptr<View>& titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<View> view);

    using Items = std::vector<std::shared_ptr<BarButtonItem>>;
    const Items& leftBarButtonItems() const { return m_leftItems; }
    void setLeftBarButtonItems(Items items);
    // The first of the left items; setting one replaces them all.
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const Items& rightBarButtonItems() const { return m_rightItems; }
    void setRightBarButtonItems(Items items);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);

    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return m_backItem; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

    PropertyObservers& observers() { return m_observers; }
    // Every key above, for observers that follow the whole item (a bar).
    static const std::vector<std::string>& observableKeys();

private:
    static Items withoutEmpty(Items items);

    std::string m_title;
    std::shared_ptr<View> m_titleView;
    Items m_leftItems;
    Items m_rightItems;
    std::shared_ptr<BarButtonItem> m_backItem;
    bool m_hidesBackButton { false };
    PropertyObservers m_observers;
};

} // namespace kit

#pragma once

#include "kit/ui/BarView.h"
#include "kit/ui/TabBarItem.h"

#include <memory>
#include <vector>

namespace kit {

// The strip along the bottom of a tab bar controller. It draws only its background and the
// shadow along its top edge; the app puts its own buttons in it, mirroring `items`.
class TabBar : public BarView {
public:
    static std::shared_ptr<TabBar> make(const Rect& frame = {});
    explicit TabBar(const Rect& frame = {});

    // The tabs' items, in order, and the selected one (set by the controller).
    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items) { m_items = std::move(items); }
    const std::shared_ptr<TabBarItem>& selectedItem() const { return m_selectedItem; }
    void setSelectedItem(std::shared_ptr<TabBarItem> item) { m_selectedItem = std::move(item); }

    static constexpr double kHeight = 49;

private:
    std::vector<std::shared_ptr<TabBarItem>> m_items;
    std::shared_ptr<TabBarItem> m_selectedItem;
};

} // namespace kit

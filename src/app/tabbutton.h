#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/TabBarItem.h"

#include <memory>
#include <vector>

// One button of the custom tab bar: it mirrors its tab item (title, picture, selected picture) and
// follows the item's later changes. The picture sits on top, the title under it; white title when
// normal, the accent colour when selected.
class tabbutton : public kit::Button {
public:
    static std::shared_ptr<tabbutton> make(const kit::Rect& frame = {});
    explicit tabbutton(const kit::Rect& frame = {});

    const std::shared_ptr<kit::TabBarItem>& item() const { return m_item; }
    // Keeps the item and follows its "title", "image", "selectedImage" and "badgeValue". The badge
    // is followed but not shown here: the tab pages' message buttons carry the unread mark.
    void setItem(std::shared_ptr<kit::TabBarItem> item);

    kit::Rect imageRect(const kit::Rect& contentRect) const override;
    kit::Rect titleRect(const kit::Rect& contentRect) const override;

private:
    void refresh();
    double normalImageHeight() const;

    std::shared_ptr<kit::TabBarItem> m_item;
    std::vector<std::shared_ptr<kit::Observation>> m_observations;
};

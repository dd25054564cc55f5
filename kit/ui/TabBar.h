#pragma once

#include "kit/ui/Image.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit {

class ImageView;

// The strip along the bottom of a tab bar controller. It draws only its background (the
// background image stretched, else the bar tint, else a light grey) and its shadow image along
// the top edge (else a hairline); the app puts its own buttons in it, mirroring `items`.
class TabBar : public View {
public:
    static std::shared_ptr<TabBar> make(const Rect& frame = {});
    explicit TabBar(const Rect& frame = {});

    const Image& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(Image image);
    const Image& shadowImage() const { return m_shadowImage; }
    void setShadowImage(Image image);
    const std::optional<Color>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<Color> color);

    // The tabs' items, in order, and the selected one (set by the controller).
    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items) { m_items = std::move(items); }
    const std::shared_ptr<TabBarItem>& selectedItem() const { return m_selectedItem; }
    void setSelectedItem(std::shared_ptr<TabBarItem> item) { m_selectedItem = std::move(item); }

    static constexpr double kHeight = 49;

protected:
    void layoutSubviews() override;
    void draw(Painter& painter) override;

private:
    Image m_backgroundImage;
    Image m_shadowImage;
    std::optional<Color> m_barTintColor;
    std::vector<std::shared_ptr<TabBarItem>> m_items;
    std::shared_ptr<TabBarItem> m_selectedItem;
    std::shared_ptr<ImageView> m_shadowView;
};

} // namespace kit

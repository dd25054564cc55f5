#pragma once

#include "kit/ui/Color.h"
#include "kit/ui/Image.h"
#include "kit/ui/PropertyObservers.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class Button;
class View;

// An item of a navigation bar: a view of the app's own (a custom view), or a title or image that
// the item turns into a system button running `onAction`. It carries a tag and a badge value,
// the unread mark ("1"; "" shows none) that a badge drawn over the custom view mirrors. Each set
// notifies the observers of its key ("title", "image", "customView", "tintColor", "enabled",
// "badgeValue").
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem&)>;

    static std::shared_ptr<BarButtonItem> make(std::shared_ptr<View> customView);
    static std::shared_ptr<BarButtonItem> make(std::string title, Action action = {});
    static std::shared_ptr<BarButtonItem> make(Image image, Action action = {});
    BarButtonItem() = default;
    BarButtonItem(const BarButtonItem&) = delete;
    BarButtonItem& operator=(const BarButtonItem&) = delete;

    const std::shared_ptr<View>& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<View> view);
    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const Image& image() const { return m_image; }
    void setImage(Image image);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // The colour of the item's view (its tint); none follows the bar.
    const std::optional<Color>& tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<Color> color);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    const std::string& badgeValue() const { return m_badgeValue; }
    void setBadgeValue(std::string value);

    // Runs when the system button made for a title or image is tapped (a custom view handles
    // its own touches).
    Action onAction;

    // What the bar shows: the custom view, else the system button, made on first use.
    std::shared_ptr<View> view();

    PropertyObservers& observers() { return m_observers; }

private:
    void refreshButton();
    void changed(std::string_view key);

    std::shared_ptr<View> m_customView;
    std::shared_ptr<Button> m_button;
    std::string m_title;
    Image m_image;
    int m_tag { 0 };
    std::optional<Color> m_tintColor;
    bool m_enabled { true };
    std::string m_badgeValue;
    PropertyObservers m_observers;
};

} // namespace kit

#pragma once

#include <functional>
#include <memory>
#include <string>

// A tab page's message button as the shared state sees it: something that shows a badge text ("1"
// for unread messages, empty for none). It holds the button weakly, so a page that is gone takes its
// button with it, and it knows nothing of views, so the store stays below the interface layer.
class BadgeCarrier {
public:
    // Any shared object with setBadgeValue(text).
    template<typename Item>
    requires requires(Item& item, const std::string& text) { item.setBadgeValue(text); }
    static BadgeCarrier of(const std::shared_ptr<Item>& item)
    {
        return of<Item>(item, [](Item& carrier, const std::string& text) { carrier.setBadgeValue(text); });
    }

    // Any shared object, with the way to put the badge text on it.
    template<typename Item>
    static BadgeCarrier of(const std::shared_ptr<Item>& item, std::function<void(Item&, const std::string&)> setBadge)
    {
        // The pointer handed back is the one a shared_ptr<Item> converted to void, so the cast is exact.
        return BadgeCarrier(item, [setBadge = std::move(setBadge)](void* carrier, const std::string& text) {
            setBadge(*static_cast<Item*>(carrier), text);
        });
    }

    // Puts the text on the button; false when the button is gone.
    bool setBadgeValue(const std::string& text) const;

private:
    using Setter = std::function<void(void*, const std::string&)>;
    BadgeCarrier(std::weak_ptr<void> item, Setter setter);

    std::weak_ptr<void> m_item;
    Setter m_setter;
};

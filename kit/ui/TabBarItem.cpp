/*
 * Builds tab items in one step through make, which fills the fields directly and so notifies no
 * observer; each setter afterwards stores its value and then notifies the observers under that
 * property's key, so a listener reading the item already sees the new value.
 */
#include "kit/ui/TabBarItem.h"

namespace kit {

std::shared_ptr<TabBarItem> TabBarItem::make(std::string title, Image image, Image selectedImage)
{
    auto item = std::make_shared<TabBarItem>();
    item->m_title = std::move(title);
    item->m_image = std::move(image);
    item->m_selectedImage = std::move(selectedImage);
    return item;
}

void TabBarItem::setTitle(std::string title)
{
    m_title = std::move(title);
    m_observers.notify("title");
}

void TabBarItem::setImage(Image image)
{
    m_image = std::move(image);
    m_observers.notify("image");
}

void TabBarItem::setSelectedImage(Image image)
{
    m_selectedImage = std::move(image);
    m_observers.notify("selectedImage");
}

void TabBarItem::setBadgeValue(std::optional<std::string> value)
{
    m_badgeValue = std::move(value);
    m_observers.notify("badgeValue");
}

} // namespace kit

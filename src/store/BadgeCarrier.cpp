/*
 * Holds the item weakly, keeps it alive only while a badge text is being set, and puts the text on
 * it through a type-erased setter.
 */
#include "src/store/BadgeCarrier.h"

BadgeCarrier::BadgeCarrier(std::weak_ptr<void> item, Setter setter)
    : m_item(std::move(item))
    , m_setter(std::move(setter))
{
}

bool BadgeCarrier::setBadgeValue(const std::string& text) const
{
    std::shared_ptr<void> item = m_item.lock();
    if (!item || !m_setter)
        return false;
    m_setter(item.get(), text);
    return true;
}

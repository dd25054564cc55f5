/*
 * Shows a badge on a bar button item's custom view. attach finds or adds a BadgeView subview and
 * observes the item's "badgeValue" to keep the text in step. setValue sizes the badge into a pill
 * or circle and centres it near the host's top right corner.
 */
#include "kit/services/BadgeView.h"

#include "kit/ui/BarButtonItem.h"

#include <algorithm>

namespace kit {

BadgeView::BadgeView()
{
    setBackgroundColor(Color::redColor());
    setTextColor(Color::whiteColor());
    setFont(Font::boldSystem(12));
    setTextAlignment(TextAlignment::Center);
    setClipsToBounds(true);
    // Taps pass through to the host beneath.
    setUserInteractionEnabled(false);
    setHidden(true);
}

std::shared_ptr<BadgeView> BadgeView::of(const BarButtonItem& item)
{
    auto host = item.customView();
    // An item without a custom view can have no badge, so both of and attach return null.
    if (!host)
        return nullptr;
    // The first BadgeView among the subviews is taken as the badge.
    for (auto& subview : host->subviews())
        if (auto badge = std::dynamic_pointer_cast<BadgeView>(subview))
            return badge;
    return nullptr;
}

std::shared_ptr<BadgeView> BadgeView::attach(BarButtonItem& item)
{
    auto host = item.customView();
    if (!host)
        return nullptr;
    auto badge = of(item);
    if (!badge) {
        badge = std::make_shared<BadgeView>();
        host->addSubview(badge);
    }
    std::weak_ptr<BadgeView> weakBadge = badge;
    std::weak_ptr<BarButtonItem> weakItem = item.weak_from_this();
    // The observer holds only weak pointers, so it keeps neither badge nor item alive. It ignores
    // its argument and rereads the item's value.
    badge->m_observation = item.observers().observe("badgeValue", [weakBadge, weakItem](std::string_view) {
        auto badge = weakBadge.lock();
        auto item = weakItem.lock();
        if (badge && item)
            badge->setValue(item->badgeValue());
    });
    // The value is set now, since the observer runs only on later changes.
    badge->setValue(item.badgeValue());
    return badge;
}

void BadgeView::setValue(const std::string& value)
{
    setText(value);
    // An empty value hides the badge.
    setHidden(value.empty());
    Size fitting = sizeThatFits({});
    double height = std::max(kMinimumSize, fitting.height);
    // The width is never less than the height, so short text gives a circle and longer text a pill
    // 2 × kPadding wider than the text. The corner radius of half the height rounds the ends.
    double width = std::max(height, fitting.width + kPadding * 2);
    setBounds({ 0, 0, width, height });
    layer().setCornerRadius(height / 2);
    placeInSuperview();
}

void BadgeView::didMoveToSuperview()
{
    // The badge is placed again when it gets a host, since setValue may have run before it had
    // one.
    placeInSuperview();
}

void BadgeView::placeInSuperview()
{
    if (auto host = superview())
        setCenter({ host->bounds().width() - kInset, kInset });
}

} // namespace kit

/*
 * Builds bar items and keeps each item's shown view in step with its properties. Each make
 * overload fills in one kind of content. view() returns the custom view when there is one;
 * otherwise it makes a system button on first use, wires the button's tap to onAction, and sizes
 * it with refreshButton. Every setter stores its value and then goes through changed, which
 * refreshes the button for title, image and enabled before it notifies the observers of that key.
 */
#include "kit/ui/BarButtonItem.h"

#include "kit/ui/Button.h"

namespace kit {

namespace {

constexpr double kButtonHeight = 30;
constexpr double kTitleFontSize = 17;

} // namespace

std::shared_ptr<BarButtonItem> BarButtonItem::make(std::shared_ptr<View> customView)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_customView = std::move(customView);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::make(std::string title, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_title = std::move(title);
    item->onAction = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::make(Image image, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_image = std::move(image);
    item->onAction = std::move(action);
    return item;
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view)
{
    m_customView = std::move(view);
    if (m_customView && m_tintColor)
        m_customView->setTintColor(m_tintColor);
    changed("customView");
}

void BarButtonItem::setTitle(std::string title)
{
    m_title = std::move(title);
    changed("title");
}

void BarButtonItem::setImage(Image image)
{
    m_image = std::move(image);
    changed("image");
}

void BarButtonItem::setTintColor(std::optional<Color> color)
{
    m_tintColor = color;
    // The tint goes to whichever view is shown, and a custom view wins over a button made earlier.
    // When neither view exists yet, view() applies the stored tint as it makes the button.
    if (auto shown = m_customView ? m_customView : m_button)
        shown->setTintColor(color);
    changed("tintColor");
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    changed("enabled");
}

void BarButtonItem::setBadgeValue(std::string value)
{
    m_badgeValue = std::move(value);
    changed("badgeValue");
}

std::shared_ptr<View> BarButtonItem::view()
{
    if (m_customView)
        return m_customView;
    if (!m_button) {
        m_button = Button::make(Button::Type::System);
        m_button->titleLabel()->setFont(Font::system(kTitleFontSize));
        // The button's action holds the item only weakly, because the item owns the button; a tap
        // after the item is gone does nothing. An item not owned by a shared_ptr gets an empty
        // weak pointer here, so its taps never run onAction.
        std::weak_ptr<BarButtonItem> weak = weak_from_this();
        m_button->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
            auto item = weak.lock();
            if (item && item->onAction)
                item->onAction(*item);
        });
        if (m_tintColor)
            m_button->setTintColor(m_tintColor);
        refreshButton();
    }
    return m_button;
}

void BarButtonItem::refreshButton()
{
    if (!m_button)
        return;
    m_button->setTitle(m_title);
    m_button->setImage(m_image);
    m_button->setEnabled(m_enabled);
    // The width follows the fitted content, the height is at least kButtonHeight and the origin is
    // kept. A title that fits 21 points high still gets a 30-point-high button.
    Size fitting = m_button->sizeThatFits({});
    Rect frame = m_button->frame();
    m_button->setFrame({ frame.origin, { fitting.width, std::max(kButtonHeight, fitting.height) } });
}

void BarButtonItem::changed(std::string_view key)
{
    // Only these keys change what the system button shows. Tint is pushed directly in
    // setTintColor, and the badge and custom view need no refresh of the button.
    if (key == "title" || key == "image" || key == "enabled")
        refreshButton();
    m_observers.notify(key);
}

} // namespace kit

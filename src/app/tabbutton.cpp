/*
 * Builds the tab bar's buttons and keeps each one in step with its tab item. setItem subscribes to
 * four of the item's keys, and every change, like the first binding, runs refresh, which copies
 * the pictures and the title into the button. The two rect overrides stack the title under the
 * picture.
 */
#include "src/app/tabbutton.h"

#include "src/widgets/ShellColors.h"

std::shared_ptr<tabbutton> tabbutton::make(const kit::Rect& frame)
{
    return std::make_shared<tabbutton>(frame);
}

tabbutton::tabbutton(const kit::Rect& frame)
    : Button(Type::Custom, frame)
{
    setAdjustsImageWhenHighlighted(false);
    imageView()->setContentMode(kit::ContentMode::Center);
    titleLabel()->setTextAlignment(kit::TextAlignment::Center);
    titleLabel()->setFont(kit::Font::system(12));
    setTitleColor(kit::Color::whiteColor(), kit::ControlState::Normal);
    setTitleColor(ShellColors::accent(), kit::ControlState::Selected);
}

void tabbutton::setItem(std::shared_ptr<kit::TabBarItem> item)
{
    // Letting the old handles go stops following the previous item.
    m_observations.clear();
    m_item = std::move(item);
    if (!m_item)
        return;
    // The closures hold only a weak pointer, so the item's observers never keep the button alive.
    // A change that arrives after the button is gone does nothing. weak_from_this is empty unless
    // a shared_ptr owns the button, as make ensures.
    std::weak_ptr<kit::View> weak = weak_from_this();
    for (const char* key : { "title", "image", "selectedImage", "badgeValue" }) {
        m_observations.push_back(m_item->observers().observe(key, [weak](std::string_view) {
            if (auto self = std::static_pointer_cast<tabbutton>(weak.lock()))
                self->refresh();
        }));
    }
    refresh();
}

void tabbutton::refresh()
{
    // refresh is only reached with a non-null item, because setItem returns early on null.
    setImage(m_item->image(), kit::ControlState::Normal);
    setImage(m_item->selectedImage(), kit::ControlState::Selected);
    setTitle(m_item->title(), kit::ControlState::Normal);
}

double tabbutton::normalImageHeight() const
{
    return image(kit::ControlState::Normal).size().height;
}

kit::Rect tabbutton::imageRect(const kit::Rect& contentRect) const
{
    // The picture fills the width from the top and gets 10 points more than its own height. For
    // example, a 24-point picture gets a 34-point-high rect.
    return { 0, 0, contentRect.width(), normalImageHeight() + 10 };
}

kit::Rect tabbutton::titleRect(const kit::Rect&) const
{
    // The title starts 3 points below the normal picture's height and runs to the bottom of the
    // bounds. For example, a 24-point picture in a 49-point-high button puts the title at y 27
    // with height 22.
    double top = normalImageHeight() + 3;
    return { 0, top, bounds().width(), bounds().height() - top };
}

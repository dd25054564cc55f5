#pragma once

#include "kit/ui/Image.h"
#include "kit/ui/PropertyObservers.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {

// A tab's title, pictures and badge. Each set notifies the observers of its key ("title",
// "image", "selectedImage", "badgeValue"), so a tab button can mirror the item.
class TabBarItem {
public:
    static std::shared_ptr<TabBarItem> make(std::string title = {}, Image image = {}, Image selectedImage = {});

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const Image& image() const { return m_image; }
    void setImage(Image image);
    const Image& selectedImage() const { return m_selectedImage; }
    void setSelectedImage(Image image);
    const std::optional<std::string>& badgeValue() const { return m_badgeValue; }
    void setBadgeValue(std::optional<std::string> value);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    PropertyObservers& observers() { return m_observers; }

private:
    std::string m_title;
    Image m_image;
    Image m_selectedImage;
    std::optional<std::string> m_badgeValue;
    int m_tag { 0 };
    PropertyObservers m_observers;
};

} // namespace kit

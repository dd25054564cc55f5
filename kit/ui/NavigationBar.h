#pragma once

#include "kit/ui/Font.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/View.h"

#include <functional>
#include <optional>
#include <vector>

namespace kit {

class Button;
class ImageView;
class Label;

// The bar across the top of a navigation controller: the top page's title (or title view) in
// the middle, its left and right items at the edges, and a back button for the page under it
// unless the top page has left items of its own or hides it. The bar's lower 44 points (or all
// of it, when lower) hold the content; above them, under the status bar, only the background
// shows. The background is the background image stretched, else the bar tint, else a light
// grey; the shadow image (else a hairline) lies along the bottom edge, outside the bar.
class NavigationBar : public View {
public:
    // The look every bar starts with, set once before the bars are made.
    struct Appearance {
        std::optional<Font> titleFont;
        std::optional<Color> titleColor;
        Image backgroundImage;
        Image shadowImage;
        std::optional<Color> tintColor;
        std::optional<Color> barTintColor;
    };
    static Appearance& appearance();

    static std::shared_ptr<NavigationBar> make(const Rect& frame = {});
    explicit NavigationBar(const Rect& frame = {});

    const Font& titleFont() const { return m_titleFont; }
    void setTitleFont(const Font& font);
    const Color& titleColor() const { return m_titleColor; }
    void setTitleColor(const Color& color);
    const Image& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(Image image);
    const Image& shadowImage() const { return m_shadowImage; }
    void setShadowImage(Image image);
    const std::optional<Color>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<Color> color);

    // The item on show and the one under it (none for a root page). The bar follows later
    // changes of the top item; `animated` fades the new content in.
    void setItems(std::shared_ptr<NavigationItem> top, std::shared_ptr<NavigationItem> back, bool animated);
    const std::shared_ptr<NavigationItem>& topItem() const { return m_topItem; }
    const std::shared_ptr<NavigationItem>& backItem() const { return m_backItem; }

    // The default back button was tapped.
    std::function<void()> onBack;

    static constexpr double kContentHeight = 44;
    static constexpr double kLandscapeContentHeight = 32;
    static constexpr double kEdgeMargin = 16;
    static constexpr double kItemSpacing = 8;
    static constexpr double kFadeDuration = 0.25;

protected:
    void layoutSubviews() override;
    void draw(Painter& painter) override;

private:
    void rebuild(bool animated);
    void observeItems();
    std::vector<std::shared_ptr<View>> leftViews();
    std::shared_ptr<View> makeBackButton();
    Rect contentStrip() const;

    Font m_titleFont { Font::boldSystem(17) };
    Color m_titleColor { Color::blackColor() };
    Image m_backgroundImage;
    Image m_shadowImage;
    std::optional<Color> m_barTintColor;
    std::shared_ptr<NavigationItem> m_topItem;
    std::shared_ptr<NavigationItem> m_backItem;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_shadowView;
    std::shared_ptr<View> m_backButton;
    std::vector<std::shared_ptr<View>> m_left;
    std::vector<std::shared_ptr<View>> m_right;
    std::shared_ptr<View> m_titleView;
    std::vector<std::shared_ptr<Observation>> m_observations;
};

} // namespace kit

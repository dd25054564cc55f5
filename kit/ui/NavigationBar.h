#pragma once

#include "kit/ui/BarView.h"
#include "kit/ui/Font.h"
#include "kit/ui/NavigationItem.h"

#include <functional>
#include <optional>
#include <vector>

namespace kit {

class Label;

// The bar across the top of a navigation controller: the top page's title (or title view) in
// the middle, its left and right items at the edges, and a back button for the page under it
// unless the top page has left items of its own or hides it. The bar's lower 44 points (or all
// of it, when lower) hold the content; above them, under the status bar, only the background
// shows. The shadow lies along the bottom edge.
class NavigationBar : public BarView {
public:
    // The look every bar starts with, set once before the bars are made.
    struct Appearance {
        std::optional<Font> titleFont;
        std::optional<Color> titleColor;
        Image backgroundImage;
        Image shadowImage;
        std::optional<Color> tintColor;
        std::optional<Color> barTintColor;

        // The plain look again (tests, between cases).
        void reset() { *this = {}; }
    };
    static Appearance& appearance();

    static std::shared_ptr<NavigationBar> make(const Rect& frame = {});
    explicit NavigationBar(const Rect& frame = {});

    const Font& titleFont() const { return m_titleFont; }
    void setTitleFont(const Font& font);
    const Color& titleColor() const { return m_titleColor; }
    void setTitleColor(const Color& color);
    // The item on show and the one under it (none for a root page). The bar follows later
    // changes of the top item; `animated` fades the new content in.
    void setItems(std::shared_ptr<NavigationItem> top, std::shared_ptr<NavigationItem> back, bool animated);
    const std::shared_ptr<NavigationItem>& topItem() const { return m_topItem; }
    const std::shared_ptr<NavigationItem>& backItem() const { return m_backItem; }

    // The default back button was tapped.
    std::function<void()> onBack;
    // Taps the way back the bar shows: the top item's first left item (a page's own back item) or
    // the default back button; none without a page to go back to. False when nothing was tapped.
    bool pressBack();

    static constexpr double kContentHeight = 44;
    static constexpr double kLandscapeContentHeight = 32;
    static constexpr double kEdgeMargin = 16;
    static constexpr double kItemSpacing = 8;
    static constexpr double kFadeDuration = 0.25;

protected:
    void layoutSubviews() override;

private:
    void rebuild(bool animated);
    void observeItems();
    std::vector<std::shared_ptr<View>> leftViews();
    std::shared_ptr<View> makeBackButton();
    Rect contentStrip() const;

    Font m_titleFont { Font::boldSystem(17) };
    Color m_titleColor { Color::blackColor() };
    std::shared_ptr<NavigationItem> m_topItem;
    std::shared_ptr<NavigationItem> m_backItem;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<View> m_backButton;
    std::vector<std::shared_ptr<View>> m_left;
    std::vector<std::shared_ptr<View>> m_right;
    std::shared_ptr<View> m_titleView;
    std::vector<std::shared_ptr<Observation>> m_observations;
};

} // namespace kit

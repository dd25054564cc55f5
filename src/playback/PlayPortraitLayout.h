#pragma once

#include "kit/ui/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class Button;
class Label;
class TableView;
class View;
} // namespace kit
class IntroductionTextView;
class KSBSengmentedControl;
class KSBSengmentedControlDelegate;

// The play page's portrait views below the player: the bar (the title, the favourite and cache
// buttons), the switch between the episode list and the introduction, the area that shows either
// (the list with its banner below it), and the separators between them; it shows and hides them
// together for full screen. The page makes the player, the table and the banner and answers the
// buttons. Owned by the page; main thread only.
class PlayPortraitLayout {
public:
    using ButtonAction = std::function<void(kit::Button&)>;
    // The height the list leaves for its banner.
    static constexpr double kBannerHeight = 45;

    // The skeleton under a player ending at `playerBottom`: the bar with its buttons (the cache
    // button only when `withCache`), a switch without a delegate (a touch changes only its look)
    // and the empty area.
    void build(kit::View& root, double playerBottom, const ButtonAction& favourite, const ButtonAction& cache,
        bool withCache);

    // What the detail brings: the title, a switch answering `delegate` (with "简介" only when there
    // is an `introduction`), and the area filled with the table made at `listFrame()`, the banner
    // under it and the hidden introduction. A switch made while `switchHidden` stays hidden; a
    // downloaded episode's page (`offline`) shrinks it out of sight.
    void fill(kit::View& root, const std::string& title, const std::optional<std::string>& introduction,
        const std::weak_ptr<KSBSengmentedControlDelegate>& delegate, bool switchHidden, bool offline,
        const std::shared_ptr<kit::TableView>& table, const std::shared_ptr<kit::View>& banner);
    // Where the episode table goes in the area: its width, less the banner's height.
    kit::Rect listFrame() const;

    // The switch's answer: the list (with its banner) or the introduction. Without an
    // introduction the second choice does nothing.
    void showList(bool list);
    // The list over the whole area with the banner hidden, or back above the shown banner.
    void setBannerShown(bool shown);
    // The bar, the switch, the area and the separators, hidden for full screen.
    void setHidden(bool hidden);

    const std::shared_ptr<kit::View>& bar() const { return m_bar; }
    const std::shared_ptr<kit::Button>& favouriteButton() const { return m_favourite; }
    const std::shared_ptr<kit::Button>& cacheButton() const { return m_cache; }
    const std::shared_ptr<KSBSengmentedControl>& switchControl() const { return m_switch; }
    const std::shared_ptr<kit::View>& area() const { return m_area; }
    const std::shared_ptr<IntroductionTextView>& introduction() const { return m_introduction; }

private:
    std::shared_ptr<KSBSengmentedControl> makeSwitch(const std::vector<std::string>& titles,
        const std::weak_ptr<KSBSengmentedControlDelegate>& delegate) const;

    std::shared_ptr<kit::View> m_bar;
    std::shared_ptr<kit::Label> m_titleLabel;
    std::shared_ptr<kit::Button> m_favourite;
    std::shared_ptr<kit::Button> m_cache;
    std::shared_ptr<kit::View> m_barSeparator;
    std::shared_ptr<KSBSengmentedControl> m_switch;
    std::shared_ptr<kit::View> m_switchSeparator;
    std::shared_ptr<kit::View> m_area;
    std::shared_ptr<kit::TableView> m_table;
    std::shared_ptr<kit::View> m_banner;
    std::shared_ptr<IntroductionTextView> m_introduction;
};

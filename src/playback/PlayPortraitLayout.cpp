/*
 * Builds and manages the portrait views beneath the player in two stages. build() stacks the bar
 * (title label and buttons), a separator, a switch with no delegate, a second separator and an
 * empty area, each placed from the bottom of the one above, starting at playerBottom. fill() later
 * swaps in a switch bound to the delegate, sets the title and puts the table, the banner and an
 * optional hidden introduction into the area. showList() and setBannerShown() then choose which of
 * the area's views show and how tall the table is, and setHidden() hides or shows the top-level
 * pieces together. fill() and listFrame() expect build() to have run, and showList() expects
 * fill() as well.
 */
#include "src/playback/PlayPortraitLayout.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "src/playback/IntroductionTextView.h"
#include "src/playback/PlayFavourite.h"
#include "src/playback/PlaybackColors.h"
#include "src/widgets/KSBSengmentedControl.h"

namespace {

constexpr int kTitleLabelTag = 87;
constexpr int kBarSeparatorTag = 88;
constexpr int kSwitchSeparatorTag = 89;
// These two heights fix the vertical stack: with playerBottom 200 the bar spans 200 to 275, its
// separator 275 to 280, and the switch starts at 280.
constexpr double kBarHeight = 75;
constexpr double kSeparatorHeight = 5;

kit::Color separatorGrey()
{
    return kit::Color::rgb(222, 222, 222);
}
kit::Color labelGrey()
{
    return kit::Color::rgb(200, 200, 200);
}

// The touch-up handler casts the sender back to a Button, which holds because it is attached only
// to the button made here.
std::shared_ptr<kit::Button> makeBarButton(const kit::Rect& frame, const char* title, const char* image,
    const PlayPortraitLayout::ButtonAction& action)
{
    auto button = kit::Button::make(kit::Button::Type::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(labelGrey());
    button->setImage(kit::Image::named(image));
    button->titleLabel()->setFont(kit::Font::system(12));
    button->addAction(kit::ControlEvent::TouchUpInside,
        [action](kit::Control& sender) { action(static_cast<kit::Button&>(sender)); });
    return button;
}

// A full-width strip whose top sits at y, so its bottom is at y + 5.
std::shared_ptr<kit::View> makeSeparator(double y, double width, int tag)
{
    auto separator = kit::View::make({ 0, y, width, kSeparatorHeight });
    separator->setBackgroundColor(separatorGrey());
    separator->setTag(tag);
    return separator;
}

} // namespace

// Each view is placed from the maxY of the view above it, so the order of these steps matters: the
// separator reads the bar's frame, makeSwitch() reads m_bar, and the area reads the switch and its
// separator.
void PlayPortraitLayout::build(kit::View& root, double playerBottom, const ButtonAction& favourite,
    const ButtonAction& cache, bool withCache)
{
    const kit::Size screen = kit::Screen::main().bounds().size;

    m_bar = kit::View::make({ 0, playerBottom, screen.width, kBarHeight });
    m_bar->setBackgroundColor(ShellColors::pageBackground());
    root.addSubview(m_bar);

    m_barSeparator = makeSeparator(m_bar->frame().maxY(), screen.width, kBarSeparatorTag);
    root.addSubview(m_barSeparator);

    // Inset by 13 on both sides, so on a 375-wide screen the label is 349 wide and spans 5 to 35
    // inside the bar.
    m_titleLabel = kit::Label::make({ 13, 5, screen.width - 26, 30 });
    m_titleLabel->setTag(kTitleLabelTag);
    m_titleLabel->setFont(kit::Font::system(16));
    m_bar->addSubview(m_titleLabel);

    // Placed 8 below the title, at y 43; the cache button, when made, sits 20 to its right, at x
    // 90.
    m_favourite = makeBarButton({ 10, m_titleLabel->frame().maxY() + 8, 60, 22 }, "收藏", "影片-底部收藏", favourite);
    m_favourite->setTag(PlayFavourite::kNotFavouriteTag); // starts as "not a favourite"
    m_bar->addSubview(m_favourite);

    if (withCache) {
        const kit::Rect beside = m_favourite->frame();
        m_cache = makeBarButton({ beside.maxX() + 20, beside.origin.y, 60, 22 }, "缓存", "影片-底部缓存", cache);
        m_bar->addSubview(m_cache);
    }

    // This switch has no delegate; fill() replaces it with one that does.
    m_switch = makeSwitch({ "选集", "简介" }, {});
    root.addSubview(m_switch);

    m_switchSeparator = makeSeparator(m_switch->frame().maxY(), screen.width, kSwitchSeparatorTag);
    root.addSubview(m_switchSeparator);

    // As tall as the screen below the switch, so it ends below the screen by the separator's height.
    m_area = kit::View::make(
        { 0, m_switchSeparator->frame().maxY(), screen.width, screen.height - m_switch->frame().maxY() });
    m_area->setBackgroundColor(ShellColors::pageBackground());
    root.addSubview(m_area);
}

std::shared_ptr<KSBSengmentedControl> PlayPortraitLayout::makeSwitch(const std::vector<std::string>& titles,
    const std::weak_ptr<KSBSengmentedControlDelegate>& delegate) const
{
    // Sits right under the bar's separator, at the bar's maxY plus 5, and is as wide as the
    // screen.
    return KSBSengmentedControl::make(0, m_bar->frame().maxY() + kSeparatorHeight,
        kit::Screen::main().bounds().size.width, titles, 14, true, 60, PlaybackColors::switchColors(), delegate);
}

// Needs build(). For example, an area 500 tall gives a table frame 455 tall, which leaves the
// bottom 45 for the banner.
kit::Rect PlayPortraitLayout::listFrame() const
{
    const kit::Size area = m_area->bounds().size;
    return { 0, 0, area.width, area.height - kBannerHeight };
}

void PlayPortraitLayout::fill(kit::View& root, const std::string& title, const std::optional<std::string>& introduction,
    const std::weak_ptr<KSBSengmentedControlDelegate>& delegate, bool switchHidden, bool offline,
    const std::shared_ptr<kit::TableView>& table, const std::shared_ptr<kit::View>& banner)
{
    m_titleLabel->setText(title);

    const bool hasIntroduction = introduction.has_value();
    // The old switch leaves root before the new one is added, so only one switch stays in the view
    // tree.
    m_switch->removeFromSuperview();
    m_switch = hasIntroduction ? makeSwitch({ "选集", "简介" }, delegate) : makeSwitch({ "选集" }, delegate);
    m_switch->setHidden(switchHidden);
    root.addSubview(m_switch);

    const kit::Size area = m_area->bounds().size;
    m_table = table;
    m_banner = banner;
    // The banner goes right below the table's current frame, so the table passed in should already
    // sit at listFrame(); both table and banner must be non-null.
    m_banner->setFrame({ 0, table->frame().maxY(), area.width, kBannerHeight });
    m_area->addSubview(m_banner);
    m_area->addSubview(table);

    if (hasIntroduction) {
        // Covers the whole area, over the table and banner, and starts hidden so that the list
        // shows first.
        m_introduction = IntroductionTextView::make({ 0, 0, area.width, area.height });
        m_introduction->setText(*introduction);
        m_introduction->setHidden(true);
        m_area->addSubview(m_introduction);
    }
    m_area->setBackgroundColor(ShellColors::pageBackground());

    // A downloaded episode plays in landscape only: the switch shrinks out of sight.
    if (offline)
        m_switch->setFrame({ 0, m_bar->frame().maxY() + kSeparatorHeight, 0.1, 0.1 });
}

void PlayPortraitLayout::showList(bool list)
{
    // A request for the introduction when none was made returns early, so the list stays visible
    // instead of leaving an empty area.
    if (!list && !m_introduction)
        return;
    m_table->setHidden(!list);
    m_banner->setHidden(!list);
    if (m_introduction)
        m_introduction->setHidden(list);
}

void PlayPortraitLayout::setBannerShown(bool shown)
{
    // Before fill() there is no table or banner to size, so nothing changes.
    if (!m_table)
        return;
    const kit::Size area = m_area->frame().size;
    // With an area 500 tall, the table is 455 tall while the banner shows and 500 while it is
    // hidden.
    m_table->setFrame({ 0, 0, area.width, shown ? area.height - kBannerHeight : area.height });
    m_banner->setHidden(!shown);
}

void PlayPortraitLayout::setHidden(bool hidden)
{
    // Null entries are skipped, so this also works before build(). The table, banner and
    // introduction are not set directly; they are hidden along with their parent area.
    const std::shared_ptr<kit::View> views[] = { m_switch, m_area, m_bar, m_barSeparator, m_switchSeparator };
    for (const auto& view : views)
        if (view)
            view->setHidden(hidden);
}

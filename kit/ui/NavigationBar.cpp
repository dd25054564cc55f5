/*
 * Builds and places a navigation bar's content from a top and a back navigation item. rebuild
 * removes the views it had added and makes the left views (the item's own views, or a generated
 * back button), the right item views, and a title (the item's title view or the bar's own title
 * label). It adds them, can fade them in, and then renews its observations. observeItems watches
 * the top item and its bar button items: a change of content rebuilds the bar, and a title or
 * image change only lays it out again. layoutSubviews packs the items from both edges of the
 * bottom content strip and fits the title between them.
 */
#include "kit/ui/NavigationBar.h"

#include "kit/base/MainThread.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

#include <algorithm>

namespace kit {

namespace {

// Alpha goes to 0 outside any animation and then animates to 1, so the views appear from clear
// even inside a caller's animation block.
void fadeIn(const std::vector<std::shared_ptr<View>>& views)
{
    View::performWithoutAnimation([&] {
        for (auto& view : views)
            view->setAlpha(0);
    });
    View::animate(NavigationBar::kFadeDuration, [&] {
        for (auto& view : views)
            view->setAlpha(1);
    });
}

} // namespace

NavigationBar::Appearance& NavigationBar::appearance()
{
    KIT_ASSERT_MAIN_THREAD();
    // NeverDestroyed keeps the shared appearance alive through exit. ProcessState::track is given
    // Appearance::reset, so the process state can return it to the plain look.
    static NeverDestroyed<Appearance> shared;
    static Appearance& tracked = ProcessState::track(*shared, ProcessState::Stage::Objects, &Appearance::reset);
    return tracked;
}

std::shared_ptr<NavigationBar> NavigationBar::make(const Rect& frame)
{
    return std::make_shared<NavigationBar>(frame);
}

NavigationBar::NavigationBar(const Rect& frame)
    : BarView(ShadowEdge::Bottom, frame)
    , m_titleLabel(Label::make())
{
    const Appearance& shared = appearance();
    // An unset appearance field keeps the member default, such as the bold system font at 17 or
    // black.
    m_titleFont = shared.titleFont.value_or(m_titleFont);
    m_titleColor = shared.titleColor.value_or(m_titleColor);
    setBackgroundImage(shared.backgroundImage);
    setShadowImage(shared.shadowImage);
    setBarTintColor(shared.barTintColor);
    // The tint is applied only when one was set, so otherwise the bar keeps the tint it already
    // has.
    if (shared.tintColor)
        setTintColor(shared.tintColor);
    m_titleLabel->setFont(m_titleFont);
    m_titleLabel->setTextColor(m_titleColor);
    m_titleLabel->setTextAlignment(TextAlignment::Center);
}

void NavigationBar::setTitleFont(const Font& font)
{
    m_titleFont = font;
    m_titleLabel->setFont(font);
    setNeedsLayout();
}

void NavigationBar::setTitleColor(const Color& color)
{
    m_titleColor = color;
    m_titleLabel->setTextColor(color);
}

void NavigationBar::setItems(std::shared_ptr<NavigationItem> top, std::shared_ptr<NavigationItem> back, bool animated)
{
    m_topItem = std::move(top);
    m_backItem = std::move(back);
    rebuild(animated);
}

void NavigationBar::rebuild(bool animated)
{
    // Only views still under this bar are removed. An item's view that has since moved to another
    // superview stays where it is.
    auto removeOwn = [this](const std::shared_ptr<View>& view) {
        if (view && view->superview().get() == this)
            view->removeFromSuperview();
    };
    for (auto& view : m_left)
        removeOwn(view);
    for (auto& view : m_right)
        removeOwn(view);
    removeOwn(m_titleView);
    m_left.clear();
    m_right.clear();
    m_titleView.reset();
    // The back button is made anew on each rebuild, from the current back item.
    m_backButton.reset();
    if (m_topItem) {
        m_left = leftViews();
        for (auto& item : m_topItem->rightBarButtonItems())
            m_right.push_back(item->view());
        if (m_topItem->titleView()) {
            m_titleView = m_topItem->titleView();
        } else {
            // The one title label is reused across rebuilds, and only its text changes.
            m_titleLabel->setText(m_topItem->title());
            m_titleView = m_titleLabel;
        }
    }
    std::vector<std::shared_ptr<View>> shown = m_left;
    shown.insert(shown.end(), m_right.begin(), m_right.end());
    if (m_titleView)
        shown.push_back(m_titleView);
    // Added in order: left views, then right views, then the title, so the title lies above the
    // items.
    for (auto& view : shown)
        addSubview(view);
    if (animated)
        fadeIn(shown);
    // Observations are renewed on each rebuild, because the top item's bar button items may have
    // changed.
    observeItems();
    setNeedsLayout();
}

std::vector<std::shared_ptr<View>> NavigationBar::leftViews()
{
    std::vector<std::shared_ptr<View>> views;
    for (auto& item : m_topItem->leftBarButtonItems())
        views.push_back(item->view());
    // The back button appears only when the top item has no left items, a back item exists, and
    // the top item does not hide it.
    if (views.empty() && m_backItem && !m_topItem->hidesBackButton())
        views.push_back(makeBackButton());
    return views;
}

std::shared_ptr<View> NavigationBar::makeBackButton()
{
    // This fixed default is used unless the back item has a backBarButtonItem, whose title wins,
    // or a non-empty title of its own.
    std::string title = "返回";
    if (auto custom = m_backItem->backBarButtonItem())
        title = custom->title();
    else if (!m_backItem->title().empty())
        title = m_backItem->title();
    auto button = Button::make(Button::Type::System);
    button->setTitle("‹ " + title);
    button->titleLabel()->setFont(Font::system(17));
    button->sizeToFit();
    // The action captures a weak pointer, so the button, which the bar holds, does not keep the
    // bar alive.
    std::weak_ptr<NavigationBar> weak = std::static_pointer_cast<NavigationBar>(shared_from_this());
    button->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto bar = weak.lock(); bar && bar->onBack)
            bar->onBack();
    });
    m_backButton = button;
    return button;
}

bool NavigationBar::pressBack()
{
    if (!m_backItem || m_left.empty())
        return false;
    auto control = std::dynamic_pointer_cast<Control>(m_left.front());
    return control && control->activate();
}

// The bar follows its top item and the items on show: a change of any of them builds the
// content again.
void NavigationBar::observeItems()
{
    // Old observation handles are dropped before new ones are made, so each rebuild watches only
    // the current items.
    m_observations.clear();
    if (!m_topItem)
        return;
    std::weak_ptr<NavigationBar> weak = std::static_pointer_cast<NavigationBar>(shared_from_this());
    // Changes after setItems rebuild the content without a fade.
    auto again = [weak](std::string_view) {
        if (auto bar = weak.lock())
            bar->rebuild(false);
    };
    for (const auto& key : NavigationItem::observableKeys())
        m_observations.push_back(m_topItem->observers().observe(key, again));
    auto relayout = [weak](std::string_view) {
        if (auto bar = weak.lock())
            bar->setNeedsLayout();
    };
    NavigationItem::Items items = m_topItem->leftBarButtonItems();
    items.insert(items.end(), m_topItem->rightBarButtonItems().begin(), m_topItem->rightBarButtonItems().end());
    for (auto& item : items) {
        // A new customView swaps the item's view, so the bar is rebuilt. A title or image change
        // can alter the view's width, which layoutSubviews reads, so a layout pass is enough.
        m_observations.push_back(item->observers().observe("customView", again));
        m_observations.push_back(item->observers().observe("title", relayout));
        m_observations.push_back(item->observers().observe("image", relayout));
    }
}

Rect NavigationBar::contentStrip() const
{
    // For bounds 64 points high, the strip starts at y 20 and is 44 high. For bounds 30 high, the
    // strip is all 30.
    double height = std::min(bounds().height(), kContentHeight);
    return { 0, bounds().height() - height, bounds().width(), height };
}

void NavigationBar::layoutSubviews()
{
    BarView::layoutSubviews();
    Rect strip = contentStrip();
    auto place = [&](View& view, double x) {
        Size size = view.frame().size;
        view.setFrame({ x, strip.midY() - size.height / 2, size.width, size.height });
    };
    double left = kEdgeMargin;
    // Left views run left to right from x 16, with 8 points between them. With widths 60 and 40
    // they sit at x 16 and x 84, and left ends at 132.
    for (auto& view : m_left) {
        place(*view, left);
        left += view->frame().width() + kItemSpacing;
    }
    double right = strip.width() - kEdgeMargin;
    // Right views run inward from the right edge. With a width of 375 and a 50-wide view, it sits
    // at x 309, and right becomes 301.
    for (auto& view : m_right) {
        right -= view->frame().width();
        place(*view, right);
        right -= kItemSpacing;
    }
    if (m_titleView) {
        if (m_titleView == m_titleLabel)
            m_titleLabel->setFrame({ 0, 0, m_titleLabel->sizeThatFits({}).width, strip.height() });
        Size size = m_titleView->frame().size;
        // The title is capped to the gap between the items and centred on the strip, then pushed
        // inside the gap. std::max keeps clamp's lower bound from passing its upper. For a strip
        // 375 wide with left 132, right 301 and a title 200 wide: width becomes 169, the centred x
        // of 103 is raised to 132.
        double width = std::min(size.width, std::max(0.0, right - left));
        double x = std::clamp(strip.midX() - width / 2, left, std::max(left, right - width));
        m_titleView->setFrame({ x, strip.midY() - size.height / 2, width, size.height });
    }
}

} // namespace kit

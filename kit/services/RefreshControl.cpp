/*
 * Keeps a pull-to-refresh header or load-more footer just outside the content of the scroll view
 * it lives in. Once it lands in a scroll view, didMoveToSuperview attaches it. Vertical bounce
 * goes on, and observers of contentOffset, contentSize and dragging re-place it on every change;
 * while it is not refreshing, they also switch it between Idle and Pulling during a drag. A
 * release while Pulling, or beginRefreshing, goes through startRefreshing, which grows the scroll
 * view's inset by insetToHold, records that in m_heldInset and runs onRefresh. endRefreshing gives
 * the inset back and slides the content to its clamped rest.
 */
#include "kit/services/RefreshControl.h"

#include "kit/ui/Painter.h"
#include "kit/ui/PanGestureRecognizer.h"

#include <algorithm>

namespace kit {

namespace {

const Color kTextColor = Color::rgb(90, 90, 90);
// The arrow's center, and the spinner's, sits this far left of the left end of the centered text.
constexpr double kArrowGap = 30;

// The wheel drags the content without a finger: the scroll view's own pan is not under way.
bool isWheelDrag(const ScrollView& scrollView)
{
    const auto state = scrollView.panGestureRecognizer()->state();
    return scrollView.isDragging() && state != GestureRecognizer::State::Began
        && state != GestureRecognizer::State::Changed;
}

} // namespace

// Attaching to the scroll view itself happens in didMoveToSuperview; the returned pointer is how
// the caller later reaches endRefreshing.
std::shared_ptr<RefreshControl> RefreshControl::attachHeader(ScrollView& scrollView, std::function<void()> onRefresh)
{
    auto header = std::make_shared<RefreshControl>(Edge::Top);
    header->onRefresh = std::move(onRefresh);
    scrollView.addSubview(header);
    return header;
}

std::shared_ptr<RefreshControl> RefreshControl::attachFooter(ScrollView& scrollView, std::function<void()> onRefresh)
{
    auto footer = std::make_shared<RefreshControl>(Edge::Bottom);
    footer->onRefresh = std::move(onRefresh);
    scrollView.addSubview(footer);
    return footer;
}

// The 320-point width lasts only until place gives the control the scroll view's width; the titles
// are stored in State order (Idle, Pulling, Refreshing), which title and setTitle index by.
RefreshControl::RefreshControl(Edge edge)
    : View({ 0, 0, 320, edge == Edge::Top ? kHeaderHeight : kFooterHeight })
    , m_edge(edge)
    , m_height(edge == Edge::Top ? kHeaderHeight : kFooterHeight)
    , m_titles(edge == Edge::Top ? std::array<std::string, 3> { "下拉刷新", "松开立即刷新", "正在刷新..." }
                                 : std::array<std::string, 3> { "上拉加载更多", "松开立即加载", "正在加载..." })
    , m_stateLabel(Label::make())
    , m_spinner(ActivityIndicatorView::make(ActivityIndicatorView::Style::Gray))
{
    setAutoresizingMask(AutoresizingMask::FlexibleWidth);
    m_stateLabel->setFont(Font::boldSystem(14));
    m_stateLabel->setTextColor(kTextColor);
    m_stateLabel->setTextAlignment(TextAlignment::Center);
    m_stateLabel->setText(title(State::Idle));
    addSubview(m_stateLabel);
    addSubview(m_spinner);
}

void RefreshControl::setTitle(std::string title, State state)
{
    m_titles[static_cast<size_t>(state)] = std::move(title);
    if (state == m_state)
        m_stateLabel->setText(this->title(state));
    // A new text changes the text width, which layoutSubviews uses to place the arrow and spinner.
    setNeedsLayout();
}

void RefreshControl::didMoveToSuperview()
{
    // Put back into the scroll view it is already attached to, the control keeps its observations
    // and held inset; moved anywhere else, it gives back what it held and attaches only if the new
    // superview is a ScrollView.
    auto parent = std::dynamic_pointer_cast<ScrollView>(superview());
    if (parent && parent == m_scrollView.lock())
        return;
    detach();
    if (parent)
        attach(parent);
}

void RefreshControl::attach(const std::shared_ptr<ScrollView>& scrollView)
{
    m_scrollView = scrollView;
    // A short list, or an empty one, can still be pulled.
    scrollView->setAlwaysBounceVertical(true);
    // The observers hold the control weakly, so the scroll view's observer list does not keep it
    // alive; the cast is needed because weak_from_this yields a View.
    std::weak_ptr<View> weak = weak_from_this();
    for (const char* key : { "contentOffset", "contentSize", "dragging" }) {
        m_observations.push_back(scrollView->observers().observe(key, [weak](std::string_view changed) {
            if (auto self = weak.lock())
                static_cast<RefreshControl&>(*self).scrollViewChanged(changed);
        }));
    }
    // Placed at once, so it sits at its edge before the first observed change.
    place(*scrollView);
}

void RefreshControl::detach()
{
    // Observations go first, so giving back the inset below reaches no handler of this control.
    m_observations.clear();
    if (auto scrollView = m_scrollView.lock())
        holdInset(*scrollView, false);
    // With the scroll view already gone nothing can be given back, and the record is dropped all
    // the same.
    m_heldInset = 0;
    m_scrollView.reset();
    // A refresh under way ends here without endRefreshing's slide, and the spinner stops.
    setState(State::Idle);
}

void RefreshControl::scrollViewChanged(std::string_view key)
{
    auto scrollView = m_scrollView.lock();
    if (!scrollView)
        return;
    // Content size and offset both move the footer's edge, so every change re-places the control;
    // while refreshing, that is all it does.
    place(*scrollView);
    if (m_state == State::Refreshing)
        return;
    if (key == "dragging" && !scrollView->isDragging()) {
        // Pulled past the whole control, the content settles against the grown inset with the
        // control in view; a wheel that only reached the end leaves it to slide into view.
        if (m_state == State::Pulling)
            startRefreshing(pulledDistance(*scrollView) < m_height);
        return;
    }
    // Recomputed on each change during a drag, so pulling back short returns to Idle; changes
    // while not dragging leave the state alone.
    if (scrollView->isDragging())
        setState(pulledFarEnough(*scrollView) ? State::Pulling : State::Idle);
}

void RefreshControl::beginRefreshing()
{
    auto scrollView = m_scrollView.lock();
    // Not attached, it still turns to Refreshing and runs the action with no inset; during a drag
    // it holds the inset but does not move the content under the finger.
    startRefreshing(scrollView && !scrollView->isDragging());
}

void RefreshControl::startRefreshing(bool reveal)
{
    if (m_state == State::Refreshing)
        return;
    // A strong reference for the rest of the call, so an action or observer that drops the last
    // other owner does not free the control mid-call.
    auto keep = weak_from_this().lock();
    // The state changes before the inset grows and the action runs, so a beginRefreshing reached
    // from either stops at the guard above.
    setState(State::Refreshing);
    if (auto scrollView = m_scrollView.lock()) {
        // Held first, so revealedOffset reads minimum and maximum offsets that include the held
        // inset.
        holdInset(*scrollView, true);
        if (reveal) {
            m_revealing = true;
            std::weak_ptr<View> weak = weak_from_this();
            scrollView->animateContentOffset(revealedOffset(*scrollView), kSlideDuration, [weak](bool) {
                // Cleared whether or not the slide finished.
                if (auto self = std::static_pointer_cast<RefreshControl>(weak.lock()))
                    self->m_revealing = false;
            });
        }
    }
    // Copied, so an action that reassigns onRefresh does not destroy the function while it runs.
    auto action = onRefresh;
    if (action)
        action();
}

void RefreshControl::endRefreshing()
{
    if (m_state != State::Refreshing)
        return;
    auto keep = weak_from_this().lock();
    setState(State::Idle);
    auto scrollView = m_scrollView.lock();
    if (!scrollView)
        return;
    // A reply usually reloads the list just before it ends the refresh: the content settles
    // against the new content size.
    scrollView->layoutIfNeeded();
    holdInset(*scrollView, false);
    if (scrollView->isDragging())
        return;
    // A header 54 high on a scroll view with no top inset of its own: while refreshing, the
    // content rests at -54; once the inset is given back the minimum offset is 0, so rest becomes
    // 0 and the content slides up 54.
    Point offset = scrollView->contentOffset();
    Point low = scrollView->minimumContentOffset(), high = scrollView->maximumContentOffset();
    Point rest { std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y) };
    // A reply faster than the slide that revealed the control must stop it, or the content would
    // come to rest past its edge.
    if (rest != offset || m_revealing)
        scrollView->animateContentOffset(rest, kSlideDuration);
}

void RefreshControl::holdInset(ScrollView& scrollView, bool hold)
{
    // Only the difference from what is held is applied, so holding twice changes nothing and inset
    // set by others stays; a footer holding 344 that now needs 44 gives back 300.
    double amount = hold ? insetToHold(scrollView) : 0;
    if (amount != m_heldInset)
        growInset(scrollView, amount - m_heldInset);
    m_heldInset = amount;
    // restingEdge depends on both the inset and m_heldInset, so the control moves with them.
    place(scrollView);
}

void RefreshControl::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    m_stateLabel->setText(title(state));
    // While refreshing, the spinner stands where the arrow would be, and draw skips the arrow.
    if (state == State::Refreshing)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    setNeedsLayout();
}

void RefreshControl::layoutSubviews()
{
    Rect b = bounds();
    m_stateLabel->setFrame(b);
    // Bounds 320 wide and text 100 wide put the arrow center at 160 - 50 - 30 = 80.
    double textWidth = std::min(b.width(), m_stateLabel->sizeThatFits({ 0, 0 }).width);
    m_arrowCenter = { b.midX() - textWidth / 2 - kArrowGap, b.midY() };
    m_spinner->setCenter(m_arrowCenter);
}

void RefreshControl::draw(Painter& painter)
{
    if (m_state == State::Refreshing)
        return;
    // The arrow points the way to pull, and turns once the pull is far enough.
    bool up = (m_edge == Edge::Bottom) != (m_state == State::Pulling);
    Point c = m_arrowCenter;
    double tipY = up ? c.y - 9 : c.y + 9;
    double backY = up ? tipY + 6 : tipY - 6;
    // An 18-point shaft, with two barbs 5 points to each side and 6 points back from the tip.
    painter.drawLine({ c.x, c.y - 9 }, { c.x, c.y + 9 }, kTextColor, 2, true);
    painter.drawLine({ c.x, tipY }, { c.x - 5, backY }, kTextColor, 2, true);
    painter.drawLine({ c.x, tipY }, { c.x + 5, backY }, kTextColor, 2, true);
}

double RefreshControl::restingEdge(const ScrollView& scrollView) const
{
    const EdgeInsets& inset = scrollView.contentInset();
    // A header holding 54 within a top inset of 64 rests at -10, the offset it would have without
    // it.
    if (m_edge == Edge::Top)
        return -(inset.top - m_heldInset);
    // Content 1000 high in a view 500 high with no insets gives 500; content 200 high gives -300,
    // raised to -inset.top, so a short list rests at its top.
    double end = scrollView.contentSize().height + inset.bottom - m_heldInset - scrollView.bounds().height();
    return std::max(-inset.top, end);
}

double RefreshControl::pulledDistance(const ScrollView& scrollView) const
{
    double offset = scrollView.contentOffset().y;
    // A header resting at 0 with offset -60 is pulled 60; a footer resting at 500 with offset 520
    // is pulled 20.
    return m_edge == Edge::Top ? restingEdge(scrollView) - offset : offset - restingEdge(scrollView);
}

bool RefreshControl::pulledFarEnough(const ScrollView& scrollView) const
{
    const double pulled = pulledDistance(scrollView);
    if (m_edge == Edge::Bottom && isWheelDrag(scrollView))
        return pulled >= 0;
    return pulled >= m_height;
}

void RefreshControl::place(ScrollView& scrollView)
{
    // A header ends where the view's top is when the content rests; a footer begins at the view's
    // bottom at the resting end: 500 + 500 = 1000 for the long list, 0 + 500 = 500 for the short
    // one.
    double y = m_edge == Edge::Top ? restingEdge(scrollView) - m_height
                                   : restingEdge(scrollView) + scrollView.bounds().height();
    setFrame({ 0, y, scrollView.bounds().width(), m_height });
}

// A footer needs, besides its own height, the gap between a short content and the bottom of the
// view, to show under the content's end.
double RefreshControl::insetToHold(const ScrollView& scrollView) const
{
    if (m_edge == Edge::Top)
        return m_height;
    const EdgeInsets& inset = scrollView.contentInset();
    double end = scrollView.contentSize().height + inset.bottom - scrollView.bounds().height();
    // Content 200 high, view 500, no insets: end is -300, so the footer holds 44 + 300 = 344; for
    // content longer than the view the gap is 0.
    return m_height + std::max(0.0, -inset.top - end);
}

void RefreshControl::growInset(ScrollView& scrollView, double amount)
{
    EdgeInsets inset = scrollView.contentInset();
    (m_edge == Edge::Top ? inset.top : inset.bottom) += amount;
    scrollView.setContentInset(inset);
}

Point RefreshControl::revealedOffset(const ScrollView& scrollView) const
{
    // Read after the inset is held: for the short footer above, the maximum offset becomes 200 +
    // 344 - 500 = 44, showing 44 to 544 with the footer at 500 to 544.
    double y = m_edge == Edge::Top ? scrollView.minimumContentOffset().y : scrollView.maximumContentOffset().y;
    return { scrollView.contentOffset().x, y };
}

} // namespace kit

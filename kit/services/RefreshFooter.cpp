/*
 * Builds the load-more footer through the RefreshControl base constructor, passing its height, the
 * three load-more titles and true as the last argument. Its geometry all works from the bottom
 * edge. restingBottom finds the offset at which the content rests at its end, without the inset
 * the footer holds, and place, pulledDistance and the inset helpers build on it or on the same
 * content-size arithmetic.
 */
#include "kit/services/RefreshFooter.h"

#include <algorithm>

namespace kit {

std::shared_ptr<RefreshFooter> RefreshFooter::attach(ScrollView& scrollView, std::function<void()> onRefresh)
{
    auto footer = std::make_shared<RefreshFooter>();
    footer->onRefresh = std::move(onRefresh);
    scrollView.addSubview(footer);
    return footer;
}

RefreshFooter::RefreshFooter()
    : RefreshControl(kHeight, { "上拉加载更多", "松开立即加载", "正在加载..." }, true)
{
}

double RefreshFooter::restingBottom(const ScrollView& scrollView) const
{
    const EdgeInsets& inset = scrollView.contentInset();
    double end = scrollView.contentSize().height + inset.bottom - heldInset() - scrollView.bounds().height();
    // Content 1000 high in a view 500 high gives 500; content 200 high gives -300, raised to
    // -inset.top, the top.
    return std::max(-inset.top, end);
}

double RefreshFooter::pulledDistance(const ScrollView& scrollView) const
{
    return scrollView.contentOffset().y - restingBottom(scrollView);
}

void RefreshFooter::place(ScrollView& scrollView)
{
    // The bottom of the view at the resting end: 1000 for the long list above, 500 for the short
    // one.
    setFrame({ 0, restingBottom(scrollView) + scrollView.bounds().height(), scrollView.bounds().width(), kHeight });
}

// Enough for the footer to show under the content's end; under a short content, also the gap
// between the content and the bottom of the view.
double RefreshFooter::insetToHold(const ScrollView& scrollView) const
{
    const EdgeInsets& inset = scrollView.contentInset();
    double end = scrollView.contentSize().height + inset.bottom - scrollView.bounds().height();
    // Content 200 high, view 500, no insets: 44 + 300 = 344.
    return kHeight + std::max(0.0, -inset.top - end);
}

void RefreshFooter::growInset(ScrollView& scrollView, double amount)
{
    EdgeInsets inset = scrollView.contentInset();
    inset.bottom += amount;
    scrollView.setContentInset(inset);
}

Point RefreshFooter::revealedOffset(const ScrollView& scrollView) const
{
    return { scrollView.contentOffset().x, scrollView.maximumContentOffset().y };
}

} // namespace kit

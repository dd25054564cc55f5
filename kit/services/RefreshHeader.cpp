/*
 * Builds the pull-to-refresh header through the RefreshControl base constructor, with its height,
 * the refresh titles and false as the last argument. Its geometry works from the top edge: it
 * holds its full height in the top inset, sits just above where the content rests, and shows at
 * the minimum offset.
 */
#include "kit/services/RefreshHeader.h"

namespace kit {

std::shared_ptr<RefreshHeader> RefreshHeader::attach(ScrollView& scrollView, std::function<void()> onRefresh)
{
    auto header = std::make_shared<RefreshHeader>();
    header->onRefresh = std::move(onRefresh);
    scrollView.addSubview(header);
    return header;
}

RefreshHeader::RefreshHeader()
    : RefreshControl(kHeight, { "下拉刷新", "松开立即刷新", "正在刷新..." }, false)
{
}

double RefreshHeader::restingTop(const ScrollView& scrollView) const
{
    // A top inset of 64, of which the header holds 54, gives -10.
    return -(scrollView.contentInset().top - heldInset());
}

double RefreshHeader::pulledDistance(const ScrollView& scrollView) const
{
    // Positive when pulled down: rest 0 and offset -60 give 60.
    return restingTop(scrollView) - scrollView.contentOffset().y;
}

void RefreshHeader::place(ScrollView& scrollView)
{
    setFrame({ 0, restingTop(scrollView) - kHeight, scrollView.bounds().width(), kHeight });
}

double RefreshHeader::insetToHold(const ScrollView&) const
{
    return kHeight;
}

void RefreshHeader::growInset(ScrollView& scrollView, double amount)
{
    EdgeInsets inset = scrollView.contentInset();
    inset.top += amount;
    scrollView.setContentInset(inset);
}

Point RefreshHeader::revealedOffset(const ScrollView& scrollView) const
{
    return { scrollView.contentOffset().x, scrollView.minimumContentOffset().y };
}

} // namespace kit

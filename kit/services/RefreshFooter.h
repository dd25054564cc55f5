#pragma once

#include "kit/services/RefreshControl.h"

namespace kit {

// Load-more: sits below the end of the content (below the bottom of the view when the content
// is shorter, an empty list included); pulling the list up past it and letting go loads more
// ("上拉加载更多", "松开立即加载", "正在加载...").
class RefreshFooter : public RefreshControl {
public:
    // Makes a footer, puts it into the scroll view and gives it the action.
    static std::shared_ptr<RefreshFooter> attach(ScrollView& scrollView, std::function<void()> onRefresh);
    RefreshFooter();

    static constexpr double kHeight = 44;

protected:
    double pulledDistance(const ScrollView& scrollView) const override;
    void place(ScrollView& scrollView) override;
    double insetToHold(const ScrollView& scrollView) const override;
    void growInset(ScrollView& scrollView, double amount) override;
    Point revealedOffset(const ScrollView& scrollView) const override;

private:
    // The offset at which the content rests at its end, without the inset the footer holds.
    double restingBottom(const ScrollView& scrollView) const;
};

} // namespace kit

#pragma once

#include "kit/services/RefreshControl.h"

namespace kit {

// Pull-to-refresh: sits above the content; pulling the list down past it and letting go
// refreshes ("下拉刷新", "松开立即刷新", "正在刷新...").
class RefreshHeader : public RefreshControl {
public:
    // Makes a header, puts it into the scroll view and gives it the action.
    static std::shared_ptr<RefreshHeader> attach(ScrollView& scrollView, std::function<void()> onRefresh);
    RefreshHeader();

    static constexpr double kHeight = 54;

protected:
    double pulledDistance(const ScrollView& scrollView) const override;
    void place(ScrollView& scrollView) override;
    double insetToHold(const ScrollView& scrollView) const override;
    void growInset(ScrollView& scrollView, double amount) override;
    Point revealedOffset(const ScrollView& scrollView) const override;

private:
    // The offset at which the content rests at its top, without the inset the header holds.
    double restingTop(const ScrollView& scrollView) const;
};

} // namespace kit

#pragma once

#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Label.h"
#include "kit/ui/PropertyObservers.h"
#include "kit/ui/ScrollView.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

// Pull-to-refresh and load-more, one control in two configurations. The control lives in a
// scroll view (a table or a grid), just outside the content at one edge, and follows the scroll
// view through its observers:
// - a header sits above the content; pulling the list down past it refreshes ("下拉刷新",
//   "松开立即刷新", "正在刷新...");
// - a footer sits below the end of the content (below the bottom of the view when the content
//   is shorter, an empty list included); pulling the list up past it loads more ("上拉加载更多",
//   "松开立即加载", "正在加载...").
// Pulled past its edge by more than its own height, it reads "release" (Pulling); let go there,
// it starts refreshing: it stays in view by growing the scroll view's inset at its edge and runs
// its action, once. endRefreshing gives the inset back and the content slides to where it rests
// again.
//
// The wheel pulls no such distance: turned at a hand's pace, each notch is a drag of its own that
// the rubber band holds to a fraction of the footer. So a footer counts a wheel that brings the
// content to its end as pulled far enough, and loads more when the wheel rests, as a desktop list
// does. A header still wants the full pull, by wheel or finger: refreshing replaces the list.
//
// beginRefreshing from code does the same as a release, and shows the control. While the
// control is refreshing, a further beginRefreshing (from code or by pulling) does nothing:
// the refresh under way goes on and the action does not run a second time, so a page that
// starts a new request only through the action never has two running at once.
//
// Removed from its scroll view, the control gives back the inset it held and returns to idle.
class RefreshControl : public View {
public:
    enum class State { Idle, Pulling, Refreshing };
    enum class Edge { Top, Bottom };

    // Makes a header or a footer, puts it into the scroll view and gives it the action.
    static std::shared_ptr<RefreshControl> attachHeader(ScrollView& scrollView, std::function<void()> onRefresh);
    static std::shared_ptr<RefreshControl> attachFooter(ScrollView& scrollView, std::function<void()> onRefresh);
    explicit RefreshControl(Edge edge);

    static constexpr double kHeaderHeight = 54;
    static constexpr double kFooterHeight = 44;

    Edge edge() const { return m_edge; }
    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }
    void beginRefreshing();
    void endRefreshing();

    // The action, run on the main thread each time refreshing begins.
    std::function<void()> onRefresh;

    // The texts shown in each state; the kit's own unless set.
    void setTitle(std::string title, State state);
    const std::string& title(State state) const { return m_titles[static_cast<size_t>(state)]; }
    const std::shared_ptr<Label>& stateLabel() const { return m_stateLabel; }

    double height() const { return m_height; }
    // How long the content takes to slide when refreshing begins from code or ends.
    static constexpr double kSlideDuration = 0.25;

protected:
    void didMoveToSuperview() override;
    void layoutSubviews() override;
    void draw(Painter& painter) override;

private:
    void attach(const std::shared_ptr<ScrollView>& scrollView);
    void detach();
    void scrollViewChanged(std::string_view key);
    // A release past the edge leaves the content to the scroll view, which settles it against
    // the grown inset; from code the control slides the content so that it shows.
    void startRefreshing(bool reveal);
    void setState(State state);
    void holdInset(ScrollView& scrollView, bool hold);

    // Where the content rests at the control's edge (its top or its end), without the inset
    // the control holds.
    double restingEdge(const ScrollView& scrollView) const;
    // How far past its edge the content is pulled now (negative: not that far yet).
    double pulledDistance(const ScrollView& scrollView) const;
    // Whether a release now would start refreshing.
    bool pulledFarEnough(const ScrollView& scrollView) const;
    // Puts the control just outside the content at its edge.
    void place(ScrollView& scrollView);
    // The inset to add at the control's edge so that it stays in view while refreshing.
    double insetToHold(const ScrollView& scrollView) const;
    // Adds `amount` (negative: gives it back) to the scroll view's inset at the control's edge.
    void growInset(ScrollView& scrollView, double amount);
    // The offset at which the whole control shows, once the inset is held.
    Point revealedOffset(const ScrollView& scrollView) const;

    Edge m_edge { Edge::Top };
    double m_height { 0 };
    State m_state { State::Idle };
    std::array<std::string, 3> m_titles;
    std::shared_ptr<Label> m_stateLabel;
    std::shared_ptr<ActivityIndicatorView> m_spinner;
    Point m_arrowCenter;
    std::weak_ptr<ScrollView> m_scrollView;
    std::vector<std::shared_ptr<Observation>> m_observations;
    double m_heldInset { 0 };
    // The slide that shows the control, begun from code, is under way.
    bool m_revealing { false };
};

} // namespace kit

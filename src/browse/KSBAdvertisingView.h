#pragma once

#include "kit/base/Timer.h"
#include "kit/base/Value.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ScrollViewDelegate.h"
#include "kit/ui/View.h"
#include "src/browse/KSBAdvertisingViewDelegate.h"

#include <map>
#include <memory>

// The home page's ad banner: a paging strip of pictures, one page per ad ("Picture", an absolute
// address), with page dots near its bottom edge. Every 5 seconds it moves on one page, and from
// the last back to the first; it follows the user's swipes and reports a tapped page's ad to its
// delegate. A new list keeps the place where the strip stands, pulled back within the new pages,
// and an empty list changes nothing. The owner gives it its frame and background. The timer runs
// from creation until the carousel is gone. Main thread only.
//
// However long the list, only the page shown and its two neighbours exist as views (made and
// dropped as the strip moves), and there are never more dots than fit across the screen: with
// more ads than that, each dot stands for an equal share of them.
class KSBAdvertisingView : public kit::View, public kit::ScrollViewDelegate {
public:
    static std::shared_ptr<KSBAdvertisingView> make(const kit::Rect& frame);
    explicit KSBAdvertisingView(const kit::Rect& frame);
    ~KSBAdvertisingView() override;

    // Replaces the pages with the list's (a copy); an empty list is ignored.
    void setAds(const kit::Array& ads);
    const kit::Array& ads() const { return m_ads; }

    std::shared_ptr<KSBAdvertisingViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<KSBAdvertisingViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // The timer's tick: on to the next page, or back to the first from the last.
    void syncUIStatus();

    const std::shared_ptr<kit::ScrollView>& scroll() const { return m_scroll; }
    const std::shared_ptr<kit::PageControl>& pageControl() const { return m_pageControl; }
    // The pages that exist now, by the index of their ad: the shown one and its neighbours.
    const std::map<int, std::shared_ptr<kit::ImageView>>& pages() const { return m_pages; }
    // The ad the strip shows (the nearest page to where it stands).
    int currentAd() const { return m_current; }

    // kit::ScrollViewDelegate
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

    static constexpr double kInterval = 5.0;
    static constexpr double kMoveDuration = 0.5;
    // Dots of 7 points, 9 apart, across a 320-point screen.
    static constexpr int kMaxDots = 20;

protected:
    void layoutSubviews() override;

private:
    void startTimer();
    void tapImage(const kit::View& page);
    void showAd(int index);
    void makePagesAround();
    void dropPages();
    std::shared_ptr<kit::ImageView> makePage(int index);
    int pageAt(double offset) const;

    kit::Array m_ads;
    std::shared_ptr<kit::ScrollView> m_scroll;
    std::shared_ptr<kit::PageControl> m_pageControl;
    std::map<int, std::shared_ptr<kit::ImageView>> m_pages;
    int m_current { 0 };
    std::shared_ptr<kit::Timer> m_timer;
    std::weak_ptr<KSBAdvertisingViewDelegate> m_delegate;
};

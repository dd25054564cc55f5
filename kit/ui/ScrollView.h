#pragma once

#include "kit/ui/View.h"

#include <functional>
#include <memory>

namespace kit {

class PanGestureRecognizer;
class ScrollViewDelegate;
class Timer;

// A view whose bounds move over content larger than itself: its bounds' origin is the content
// offset. The finger drags the content; on release it glides to a stop, springs back when it
// was pulled past an edge (bounce) and, with paging on, settles on a whole page. All motion
// runs on the run loop's clock, in steps of 1/60 s, and reports every step to the delegate.
//
// The content rests between minimumContentOffset and maximumContentOffset (the content size
// and the content inset decide them). Code may set any offset, in range or not; it stays there
// until the user drags. Its drag recognizer only begins along an axis it can scroll, and it
// keeps such drags from the pan recognizers of its ancestors (the rule of claimsPan).
//
// Observers (observers()) hear "contentOffset", "contentSize", "contentInset" and "dragging"
// (the finger took or let go of the content; heard before the content starts to glide, so an
// observer may still change the inset the content settles against).
class ScrollView : public View {
public:
    static std::shared_ptr<ScrollView> make(const Rect& frame = {});
    explicit ScrollView(const Rect& frame = {});
    ~ScrollView() override;

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Stops any motion under way (an animation ends unfinished) and moves at once; animated,
    // it moves over kAnimationDuration instead.
    void setContentOffset(Point offset, bool animated = false);
    // Moves to `offset` over `duration` seconds, easing in and out, reporting each step. The
    // completion runs once: finished when the offset arrived, not finished when a touch, another
    // offset or another animation took over. With animations switched off it moves at once.
    void animateContentOffset(Point offset, double duration, std::function<void(bool finished)> completion = {});
    // Extra room around the content (a refresh header holds its place with it).
    const EdgeInsets& contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets& inset);
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    // Off: the content stops at its edges instead of stretching past them.
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    // Drags along the axis even when the content fits (a short list can still be pulled).
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceVertical = on; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysBounceHorizontal = on; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows);
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool shows);

    bool isDragging() const { return m_dragging; }
    // Gliding, bouncing back or settling on a page after the finger lifted.
    bool isDecelerating() const { return m_decelerating; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return m_pan; }

    // Claims drags along an axis it can scroll.
    bool claimsPan(Point translation) const override;
    void automationProperties(AutomationProperties& properties) const override;

    static constexpr double kAnimationDuration = 0.3;
    // The share of speed kept per millisecond while gliding.
    static constexpr double kDecelerationRate = 0.998;
    // How stiff the spring is that pulls the content back in range or onto a page (per second).
    static constexpr double kSpringRate = 10;
    // A release faster than this (points per second) turns the page.
    static constexpr double kPageTurnSpeed = 250;

protected:
    void layoutSubviews() override;
    void didMoveToSuperview() override;
    // Whether the finger that is down stopped the content in motion when it touched (such a
    // touch selects nothing).
    bool touchStoppedScrolling() const { return m_touchStoppedScrolling; }

private:
    class DragRecognizer;
    struct AxisMotion {
        enum class Kind { None, Glide, Spring };
        Kind kind { Kind::None };
        double startTime { 0 };
        // Glide: the offset at the start. Spring: the distance from the target at the start.
        double origin { 0 };
        double velocity { 0 };
        double target { 0 };
    };
    struct OffsetAnimation {
        Point from;
        Point to;
        double startTime { 0 };
        double duration { 0 };
        std::function<void(bool)> completion;
    };

    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    bool canScrollAlong(Point translation) const;

    // The finger's part.
    void touchDown();
    void touchUpWithoutDrag();
    void dragChanged();
    void dragBegan();
    void dragEnded();
    double rubberBand(double wanted, double low, double high, double dimension) const;

    // Motion after the finger.
    void startMotion(Point velocity);
    AxisMotion glideOrSettle(double offset, double velocity, double low, double high, double startTime) const;
    AxisMotion pageMotion(double offset, double velocity, double dragStart, double page, double low, double high,
        double startTime) const;
    double stepAxis(AxisMotion& motion, double now, double low, double high) const;
    void tick();
    void startTicking();
    void stopMotion();
    void finishAnimation(bool finished);

    // Moves the content without touching the motion under way; tells the delegate and observers.
    void moveContentOffset(Point offset);
    void updateIndicators();

    Size m_contentSize;
    EdgeInsets m_contentInset;
    bool m_scrollEnabled { true };
    bool m_pagingEnabled { false };
    bool m_bounces { true };
    bool m_alwaysBounceVertical { false };
    bool m_alwaysBounceHorizontal { false };
    bool m_showsHorizontalIndicator { true };
    bool m_showsVerticalIndicator { true };
    bool m_dragging { false };
    bool m_decelerating { false };
    bool m_touchStoppedScrolling { false };
    Point m_dragStartOffset;
    std::weak_ptr<ScrollViewDelegate> m_delegate;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    AxisMotion m_motionX;
    AxisMotion m_motionY;
    std::unique_ptr<OffsetAnimation> m_animation;
    std::shared_ptr<Timer> m_ticker;
    std::shared_ptr<View> m_horizontalIndicator;
    std::shared_ptr<View> m_verticalIndicator;
};

} // namespace kit

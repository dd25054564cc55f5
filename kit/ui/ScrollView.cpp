/*
 * Drives the content offset from three sources: a private drag recognizer, wheel deltas treated as
 * a drag that ends after a pause, and animated offset changes. While dragging, dragTo rubber-bands
 * the translation from the offset where the drag began. On release, startMotion gives each axis a
 * glide or a spring, and tick steps them on a repeating timer until both stop; an animation shares
 * that timer and takes precedence. stopMotion resets all motion, and every offset change passes
 * through moveContentOffset.
 */
#include "kit/ui/ScrollView.h"

#include "kit/base/RunLoop.h"
#include "kit/base/Timer.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/ScrollViewDelegate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kit {

namespace {

// This is only the timer's period: each step computes its position from the time elapsed since the
// motion started, so a late tick does not slow the motion.
constexpr double kTickInterval = 1.0 / 60;
// Below this speed (points per second) gliding and springing stop.
constexpr double kStopSpeed = 5;
// A spring this close to its target (points) has arrived.
constexpr double kArrivedDistance = 0.5;
// How hard the content resists being pulled past an edge (the larger, the freer).
constexpr double kRubberBandFactor = 0.55;
constexpr double kIndicatorThickness = 2.5;
constexpr double kIndicatorMargin = 3;
constexpr double kIndicatorMinimumLength = 36;

// Null when the recognizer has no view or its view is not a scroll view; every caller checks.
ScrollView* scrollViewOf(const GestureRecognizer& recognizer)
{
    return dynamic_cast<ScrollView*>(recognizer.view().get());
}

} // namespace

// The scroll view's own drag: it stops the content when a finger lands, begins only along an
// axis the view can scroll, and settles the content when the finger lifts without dragging.
class ScrollView::DragRecognizer : public PanGestureRecognizer {
public:
    DragRecognizer()
    {
        // Begins only when the larger component of the translation so far lies on a scrollable
        // axis. For example, (3, -12) asks canScrollVertically, and an exact tie counts as
        // vertical.
        shouldBegin = [](GestureRecognizer& recognizer) {
            auto* scrollView = scrollViewOf(recognizer);
            return scrollView
                && scrollView->canScrollAlong(
                    static_cast<PanGestureRecognizer&>(recognizer).translationInView(nullptr));
        };
        onAction = [](GestureRecognizer& recognizer) {
            auto* scrollView = scrollViewOf(recognizer);
            if (!scrollView)
                return;
            switch (recognizer.state()) {
            case State::Began:
                // Applies the movement made before the recognizer began at once, so the content
                // does not jump on the next move.
                scrollView->dragBegan();
                scrollView->dragChanged();
                break;
            case State::Changed:
                scrollView->dragChanged();
                break;
            case State::Ended:
            // A cancelled drag still releases the content, so it settles instead of staying
            // stretched past an edge.
            case State::Cancelled:
                scrollView->dragEnded();
                break;
            default:
                break;
            }
        };
    }

protected:
    void touchBegan(const Touch& touch) override
    {
        // The content stops under the landing finger before the pan decides anything, whether or
        // not a drag follows.
        if (auto* scrollView = scrollViewOf(*this))
            scrollView->touchDown();
        PanGestureRecognizer::touchBegan(touch);
    }

    void touchEnded(const Touch& touch) override
    {
        // Read before the base call, which may move the state on; a touch that never left Possible
        // only stopped the content.
        bool dragged = state() != State::Possible;
        PanGestureRecognizer::touchEnded(touch);
        if (auto* scrollView = scrollViewOf(*this); scrollView && !dragged)
            scrollView->touchUpWithoutDrag();
    }

    void touchCancelled(const Touch& touch) override
    {
        bool dragged = state() != State::Possible;
        PanGestureRecognizer::touchCancelled(touch);
        if (auto* scrollView = scrollViewOf(*this); scrollView && !dragged)
            scrollView->touchUpWithoutDrag();
    }
};

std::shared_ptr<ScrollView> ScrollView::make(const Rect& frame)
{
    return std::make_shared<ScrollView>(frame);
}

ScrollView::ScrollView(const Rect& frame)
    : View(frame)
    , m_pan(std::make_shared<DragRecognizer>())
{
    setClipsToBounds(true);
}

ScrollView::~ScrollView()
{
    // The timers hold the view only weakly, and invalidating keeps them from firing again. A
    // pending animation's completion still runs once, unfinished.
    if (m_ticker)
        m_ticker->invalidate();
    if (m_wheelPause)
        m_wheelPause->invalidate();
    if (m_animation && m_animation->completion)
        m_animation->completion(false);
}

void ScrollView::didMoveToSuperview()
{
    // A recognizer needs its view's shared ownership, which a view being made does not have yet.
    if (!m_pan->view())
        addGestureRecognizer(m_pan);
}

void ScrollView::setContentSize(Size size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    observers().notify("contentSize");
}

void ScrollView::setContentInset(const EdgeInsets& inset)
{
    if (inset == m_contentInset)
        return;
    m_contentInset = inset;
    observers().notify("contentInset");
}

Point ScrollView::minimumContentOffset() const
{
    // A top inset of 60 lets the content rest at y = -60, showing 60 points of room above it.
    return { -m_contentInset.left, -m_contentInset.top };
}

Point ScrollView::maximumContentOffset() const
{
    Point low = minimumContentOffset();
    // Content 1000 high in a 568-point view scrolls to y = 432. Content 300 high gives -268, which
    // is raised to the minimum, so that axis has no range.
    return { std::max(low.x, m_contentSize.width + m_contentInset.right - bounds().width()),
        std::max(low.y, m_contentSize.height + m_contentInset.bottom - bounds().height()) };
}

void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    m_pan->setEnabled(enabled);
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows)
{
    m_showsHorizontalIndicator = shows;
    updateIndicators();
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    m_showsVerticalIndicator = shows;
    updateIndicators();
}

bool ScrollView::canScrollHorizontally() const
{
    return m_scrollEnabled && (maximumContentOffset().x > minimumContentOffset().x || m_alwaysBounceHorizontal);
}

bool ScrollView::canScrollVertically() const
{
    return m_scrollEnabled && (maximumContentOffset().y > minimumContentOffset().y || m_alwaysBounceVertical);
}

bool ScrollView::canScrollAlong(Point translation) const
{
    if (translation.x == 0 && translation.y == 0)
        return false;
    return std::abs(translation.x) > std::abs(translation.y) ? canScrollHorizontally() : canScrollVertically();
}

bool ScrollView::claimsPan(Point translation) const
{
    return canScrollAlong(translation);
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    // Without animation, any motion under way is stopped first so the next tick does not overwrite
    // the new offset.
    if (animated)
        return animateContentOffset(offset, kAnimationDuration);
    stopMotion();
    moveContentOffset(offset);
}

void ScrollView::animateContentOffset(Point offset, double duration, std::function<void(bool)> completion)
{
    stopMotion();
    // Moves at once when the duration is not positive (or is NaN), when animations are off, or
    // when the view has no shared owner for the ticker's weak reference. Any earlier animation has
    // already ended unfinished in stopMotion.
    if (!(duration > 0) || !View::areAnimationsEnabled() || weak_from_this().expired()) {
        moveContentOffset(offset);
        if (completion)
            completion(true);
        return;
    }
    m_animation = std::make_unique<OffsetAnimation>(
        OffsetAnimation { contentOffset(), offset, RunLoop::main().now(), duration, std::move(completion) });
    startTicking();
}

void ScrollView::moveContentOffset(Point offset)
{
    if (offset == contentOffset())
        return;
    // Keeps the view alive through the delegate call, which might drop the last other reference.
    auto keep = weak_from_this().lock();
    setBounds({ offset, bounds().size });
    updateIndicators();
    observers().notify("contentOffset");
    if (auto watcher = delegate())
        watcher->scrollViewDidScroll(*this);
}

// --- The finger ---

void ScrollView::touchDown()
{
    // A wheel drag under way is released first; the settling it starts is then stopped along with
    // the rest.
    if (m_wheelDragging)
        endWheelDrag();
    m_touchStoppedScrolling = m_decelerating || m_animation;
    stopMotion();
}

// A finger that stopped the content and lifted without dragging leaves it where it must not
// rest (past an edge, between pages): it settles from there.
void ScrollView::touchUpWithoutDrag()
{
    // Paging counts its one-page limit from here. With zero velocity, the content only springs
    // back into range or to the nearest page.
    m_dragStartOffset = contentOffset();
    startMotion({});
}

void ScrollView::dragBegan()
{
    auto keep = weak_from_this().lock();
    m_dragging = true;
    m_dragStartOffset = contentOffset();
    if (auto watcher = delegate())
        watcher->scrollViewWillBeginDragging(*this);
    observers().notify("dragging");
}

void ScrollView::dragChanged()
{
    dragTo(m_pan->translationInView(nullptr));
}

void ScrollView::dragTo(Point moved)
{
    // The content moves against the finger: starting at y = 100, a finger moved 40 points down
    // asks for y = 60. An axis that cannot scroll stays at its start.
    Point low = minimumContentOffset(), high = maximumContentOffset();
    Point offset = m_dragStartOffset;
    if (canScrollHorizontally())
        offset.x = rubberBand(m_dragStartOffset.x - moved.x, low.x, high.x, bounds().width());
    if (canScrollVertically())
        offset.y = rubberBand(m_dragStartOffset.y - moved.y, low.y, high.y, bounds().height());
    moveContentOffset(offset);
}

void ScrollView::dragEnded()
{
    Point fingerVelocity = m_pan->velocityInView(nullptr);
    finishDrag({ -fingerVelocity.x, -fingerVelocity.y });
}

void ScrollView::finishDrag(Point velocity)
{
    auto keep = weak_from_this().lock();
    m_dragging = false;
    // Observers first: a refresh header may grow the inset that the content settles against.
    observers().notify("dragging");
    startMotion(velocity);
    // startMotion may have set m_decelerating, which keeps the indicators up; the delegate then
    // hears whether the content goes on moving.
    updateIndicators();
    if (auto watcher = delegate())
        watcher->scrollViewDidEndDragging(*this, m_decelerating);
}

// --- The wheel ---

bool ScrollView::scrollWheel(Point delta)
{
    // A delta along an axis the view cannot scroll is not taken, and false reports that.
    if (!canScrollAlong(delta))
        return false;
    // The finger has the content; the wheel waits its turn.
    if (m_dragging && !m_wheelDragging)
        return true;
    auto keep = weak_from_this().lock();
    if (!m_wheelDragging) {
        stopMotion();
        m_wheelDragging = true;
        m_wheelMoved = {};
        dragBegan();
    }
    // Deltas add up as a finger translation of opposite sign. Two deltas of (0, 10) give (0, -20),
    // which dragTo turns into an offset 20 points past the start.
    m_wheelMoved = m_wheelMoved - delta;
    dragTo(m_wheelMoved);
    // Each event restarts the pause, and kWheelPause without a new event releases the content.
    if (m_wheelPause)
        m_wheelPause->invalidate();
    std::weak_ptr<View> weak = weak_from_this();
    m_wheelPause = Timer::schedule(kWheelPause, false, [weak](Timer&) {
        if (auto view = weak.lock())
            static_cast<ScrollView&>(*view).endWheelDrag();
    });
    return true;
}

// The wheel lets go as a finger that stopped before lifting: the content only settles.
void ScrollView::endWheelDrag()
{
    if (m_wheelPause) {
        m_wheelPause->invalidate();
        m_wheelPause.reset();
    }
    m_wheelDragging = false;
    finishDrag({});
}

// Past an edge the content follows the finger less and less, never more than one view's length.
double ScrollView::rubberBand(double wanted, double low, double high, double dimension) const
{
    // Pulled 100 points past the edge of a 568-point view, 55 / 568 + 1 ≈ 1.097 gives (1 - 0.912)
    // × 568 ≈ 50 points of stretch. The stretch approaches the view's length but never reaches it.
    // Without bounce, or with no length, the value is simply clamped.
    double edge = std::clamp(wanted, low, high);
    if (!m_bounces || dimension <= 0 || wanted == edge)
        return edge;
    double beyond = std::abs(wanted - edge);
    double stretched = (1 - 1 / (beyond * kRubberBandFactor / dimension + 1)) * dimension;
    return wanted < edge ? edge - stretched : edge + stretched;
}

// --- Motion after the finger ---

void ScrollView::startMotion(Point velocity)
{
    Point offset = contentOffset();
    Point low = minimumContentOffset(), high = maximumContentOffset();
    double now = RunLoop::main().now();
    // Both axes start empty, so an axis that cannot scroll stays still. With paging, each axis's
    // page is the view's length along that axis.
    m_motionX = {};
    m_motionY = {};
    if (canScrollHorizontally())
        m_motionX = m_pagingEnabled
            ? pageMotion(offset.x, velocity.x, m_dragStartOffset.x, bounds().width(), low.x, high.x, now)
            : glideOrSettle(offset.x, velocity.x, low.x, high.x, now);
    if (canScrollVertically())
        m_motionY = m_pagingEnabled
            ? pageMotion(offset.y, velocity.y, m_dragStartOffset.y, bounds().height(), low.y, high.y, now)
            : glideOrSettle(offset.y, velocity.y, low.y, high.y, now);
    m_decelerating = m_motionX.kind != AxisMotion::Kind::None || m_motionY.kind != AxisMotion::Kind::None;
    if (m_decelerating)
        startTicking();
}

ScrollView::AxisMotion ScrollView::glideOrSettle(double offset, double velocity, double low, double high,
    double startTime) const
{
    double edge = std::clamp(offset, low, high);
    // Out of range, it springs, with origin as the distance past the edge and the release speed
    // carried over. In range and slower than kStopSpeed, it stops; otherwise it glides from here.
    if (offset != edge)
        return { AxisMotion::Kind::Spring, startTime, offset - edge, velocity, edge };
    if (std::abs(velocity) < kStopSpeed)
        return {};
    return { AxisMotion::Kind::Glide, startTime, offset, velocity, 0 };
}

// One page at most per swipe: a fast release turns to the next page its way, a slow one goes
// to the nearest page.
ScrollView::AxisMotion ScrollView::pageMotion(double offset, double velocity, double dragStart, double page, double low,
    double high, double startTime) const
{
    if (page <= 0)
        return glideOrSettle(offset, velocity, low, high, startTime);
    // With pages of 320 and a drag from 640 (page 2), a release at 700 moving at 400 points per
    // second gives floor(2.19) + 1 = 3 and a target of 960. At 100 points per second it gives
    // round(2.19) = 2 and a target of 640. The clamps keep the target within one page of the start
    // and within the offset range.
    double position = offset / page;
    double startPage = std::round(dragStart / page);
    double targetPage = velocity > kPageTurnSpeed ? std::floor(position) + 1
        : velocity < -kPageTurnSpeed              ? std::ceil(position) - 1
                                                  : std::round(position);
    targetPage = std::clamp(targetPage, startPage - 1, startPage + 1);
    double target = std::clamp(targetPage * page, low, high);
    double distance = offset - target;
    if (distance == 0 && std::abs(velocity) < kStopSpeed)
        return {};
    // Heading for the target faster than the spring would take it overshoots the page.
    if (velocity * distance < 0 && std::abs(velocity) > kSpringRate * std::abs(distance))
        velocity = -kSpringRate * distance;
    return { AxisMotion::Kind::Spring, startTime, distance, velocity, target };
}

// Where the axis is at `now`; a glide that runs past an edge turns into a spring back to it (or
// stops there when the view does not bounce).
double ScrollView::stepAxis(AxisMotion& motion, double now, double low, double high) const
{
    double elapsed = now - motion.startTime;
    if (motion.kind == AxisMotion::Kind::Glide) {
        // A rate of 0.998 per millisecond gives a friction of about 2.0 per second. In total the
        // glide covers velocity / friction, about 500 points from 1000 points per second, and it
        // drops below kStopSpeed after about 2.65 s.
        double friction = -1000 * std::log(kDecelerationRate);
        double decay = std::exp(-friction * elapsed);
        double offset = motion.origin + motion.velocity / friction * (1 - decay);
        double speed = motion.velocity * decay;
        double edge = std::clamp(offset, low, high);
        if (offset != edge) {
            if (!m_bounces) {
                motion = {};
                return edge;
            }
            // Past the edge, the glide hands its current speed to a spring that starts now, and
            // this tick still shows the overshoot.
            motion = { AxisMotion::Kind::Spring, now, offset - edge, speed, edge };
            return offset;
        }
        if (std::abs(speed) < kStopSpeed)
            motion = {};
        return offset;
    }
    // A critically damped spring: it returns without swinging past its target.
    double decay = std::exp(-kSpringRate * elapsed);
    // Follows x(t) = (x0 + (v0 + k·x0)·t)·e^(−kt) and its derivative. Pulled 100 points past the
    // edge at rest, the content is about 4 points out half a second later.
    double drive = motion.velocity + kSpringRate * motion.origin;
    double distance = (motion.origin + drive * elapsed) * decay;
    double speed = (motion.velocity - kSpringRate * drive * elapsed) * decay;
    double target = motion.target;
    if (std::abs(distance) < kArrivedDistance && std::abs(speed) < kStopSpeed) {
        motion = {};
        return target;
    }
    return target + distance;
}

void ScrollView::startTicking()
{
    // Only one timer runs at a time, and it holds the view weakly so a released view stops
    // ticking.
    if (m_ticker && m_ticker->isValid())
        return;
    std::weak_ptr<View> weak = weak_from_this();
    m_ticker = Timer::schedule(kTickInterval, true, [weak](Timer&) {
        if (auto view = weak.lock())
            static_cast<ScrollView&>(*view).tick();
    });
}

void ScrollView::tick()
{
    auto keep = weak_from_this().lock();
    double now = RunLoop::main().now();
    if (m_animation) {
        OffsetAnimation* animation = m_animation.get();
        // Smoothstep easing: t = 0.25 gives 0.156 and t = 0.5 gives 0.5, with zero speed at both
        // ends.
        double t = std::clamp((now - animation->startTime) / animation->duration, 0.0, 1.0);
        double eased = t * t * (3 - 2 * t);
        moveContentOffset(animation->from + (animation->to - animation->from) * eased);
        // The delegate may have set another offset meanwhile, which ended this animation.
        if (t >= 1 && m_animation.get() == animation)
            finishAnimation(true);
        return;
    }
    // With neither an animation nor any motion, the timer has nothing to do and is stopped.
    if (!m_decelerating) {
        stopMotion();
        return;
    }
    Point low = minimumContentOffset(), high = maximumContentOffset();
    Point offset = contentOffset();
    if (m_motionX.kind != AxisMotion::Kind::None)
        offset.x = stepAxis(m_motionX, now, low.x, high.x);
    if (m_motionY.kind != AxisMotion::Kind::None)
        offset.y = stepAxis(m_motionY, now, low.y, high.y);
    moveContentOffset(offset);
    bool moving = m_motionX.kind != AxisMotion::Kind::None || m_motionY.kind != AxisMotion::Kind::None;
    // Returns early when the delegate stopped the motion during the move, or while an axis still
    // moves; only motion that ran out by itself reports its end.
    if (!m_decelerating || moving)
        return;
    stopMotion();
    updateIndicators();
    if (auto watcher = delegate())
        watcher->scrollViewDidEndDecelerating(*this);
}

void ScrollView::stopMotion()
{
    // The single reset of all motion: both axes, the ticker and any animation (ended unfinished).
    // The indicators are updated too, and stay up only while dragging.
    m_motionX = {};
    m_motionY = {};
    m_decelerating = false;
    if (m_ticker) {
        m_ticker->invalidate();
        m_ticker.reset();
    }
    if (m_animation)
        finishAnimation(false);
    updateIndicators();
}

void ScrollView::finishAnimation(bool finished)
{
    // Taken out first so the delegate and the completion find no animation and may start another
    // one that survives.
    auto animation = std::move(m_animation);
    if (!m_decelerating && m_ticker) {
        m_ticker->invalidate();
        m_ticker.reset();
    }
    if (finished)
        if (auto watcher = delegate())
            watcher->scrollViewDidEndScrollingAnimation(*this);
    if (animation->completion)
        animation->completion(finished);
}

// --- Indicators: thin bars along the right and bottom edges while the user scrolls ---

void ScrollView::layoutSubviews()
{
    updateIndicators();
}

void ScrollView::updateIndicators()
{
    // Bars appear only while the user scrolls, and only for an axis whose content, insets
    // included, is longer than the view.
    bool scrolling = m_dragging || m_decelerating;
    Point offset = contentOffset();
    Point low = minimumContentOffset(), high = maximumContentOffset();
    Size size = bounds().size;
    auto place = [&](std::shared_ptr<View>& indicator, bool wanted, double visible, double content, double position,
                     double lowest, double highest, bool vertical) {
        if (!wanted || content <= visible) {
            if (indicator)
                indicator->removeFromSuperview();
            return;
        }
        if (!indicator) {
            indicator = View::make();
            indicator->setBackgroundColor(Color::grayLevel(0, 0.35));
            indicator->layer().setCornerRadius(kIndicatorThickness / 2);
            indicator->setUserInteractionEnabled(false);
        }
        double track = visible - 2 * kIndicatorMargin;
        // A view 568 high over content 1136 high has a track of 562 and a bar of 281. At offset
        // 284 within 0-568, progress 0.5 puts the bar 3 + 140.5 points down.
        double length = std::max(kIndicatorMinimumLength, track * visible / content);
        double progress = highest > lowest ? std::clamp((position - lowest) / (highest - lowest), 0.0, 1.0) : 0;
        double along = kIndicatorMargin + (track - length) * progress;
        double across = (vertical ? size.width : size.height) - kIndicatorThickness - 1;
        // The offset is added because subviews sit in content coordinates, which move with the
        // bounds.
        indicator->setFrame(vertical ? Rect { offset.x + across, offset.y + along, kIndicatorThickness, length }
                                     : Rect { offset.x + along, offset.y + across, length, kIndicatorThickness });
        // Brought to the front each time so content added later does not cover it.
        if (indicator->superview().get() == this)
            bringSubviewToFront(*indicator);
        else
            addSubview(indicator);
    };
    double contentHeight = m_contentSize.height + m_contentInset.top + m_contentInset.bottom;
    double contentWidth = m_contentSize.width + m_contentInset.left + m_contentInset.right;
    place(m_verticalIndicator, scrolling && m_showsVerticalIndicator, size.height, contentHeight, offset.y, low.y,
        high.y, true);
    place(m_horizontalIndicator, scrolling && m_showsHorizontalIndicator, size.width, contentWidth, offset.x, low.x,
        high.x, false);
}

void ScrollView::automationProperties(AutomationProperties& properties) const
{
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g", contentOffset().x, contentOffset().y);
    properties.emplace_back("contentOffset", text);
}

} // namespace kit

/*
 * Views keep their geometry as a centre, bounds and transform, and derive the frame from them.
 * Each view holds its subviews by shared_ptr and its superview by a raw pointer; it is on screen
 * when the root is a Window. Changes mark damage. setNeedsDisplayInRect invalidates this view's
 * and its ancestors' raster caches and adds window damage. setNeedsDisplayOfDrawnArea damages
 * where the view is drawn, leaving its own cache intact. setNeedsLayout posts at most one run-loop
 * task per view, which lays out from the root down. A bounds size change autoresizes subviews by
 * their masks, and touch handlers forward to the superview unless overridden.
 */
#include "kit/ui/View.h"

#include "kit/base/MainThread.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace kit {

namespace {

// New sizes for the flexible parts of one axis: the change is shared among them in proportion
// to their current lengths (equally when they are all zero).
void shareChange(double delta, bool flexibleBefore, bool flexibleLength, bool flexibleAfter, double& before,
    double& length, double after)
{
    // `after` only weighs the shares; it is taken by value and never written back, since it
    // follows from the other two.
    double total = (flexibleBefore ? before : 0) + (flexibleLength ? length : 0) + (flexibleAfter ? after : 0);
    int count = flexibleBefore + flexibleLength + flexibleAfter;
    if (count == 0)
        return;
    // Example: delta 30, flexible before 10 and length 20 gives total 30, so before grows 10 and
    // length 20. With both flexible parts at zero, each takes 15.
    auto share = [&](double part) { return total > 0 ? delta * part / total : delta / count; };
    double beforeShare = flexibleBefore ? share(before) : 0;
    double lengthShare = flexibleLength ? share(length) : 0;
    before += beforeShare;
    // The length is clamped at zero when a shrink would make it negative.
    length = std::max(0.0, length + lengthShare);
}

} // namespace

std::shared_ptr<View> View::make(const Rect& frame)
{
    return std::make_shared<View>(frame);
}

View::View(const Rect& frame)
{
    // Standardized so a negative width or height is flipped; the bounds origin starts at zero.
    Rect f = frame.standardized();
    m_center = f.center();
    m_bounds = { 0, 0, f.width(), f.height() };
}

View::~View()
{
    Animator::shared().removeAnimations(*this);
    // Subviews may outlive this view through other owners; their raw back pointer must not keep
    // referring to it.
    for (auto& subview : m_subviews)
        subview->m_superview = nullptr;
}

std::shared_ptr<View> View::superview() const
{
    // Null also when the parent is not owned by any shared_ptr, because the lock then fails.
    return m_superview ? m_superview->weak_from_this().lock() : nullptr;
}

Rect View::frame() const
{
    // The bounds are centred on the origin so the transform turns them about the centre. Example:
    // bounds 100×50 at centre (200,100) with identity gives (150,75,100,50).
    Rect local { -m_bounds.width() / 2, -m_bounds.height() / 2, m_bounds.width(), m_bounds.height() };
    if (m_transform.isIdentity())
        return local.offsetBy(m_center.x, m_center.y);
    return m_transform.apply(local).offsetBy(m_center.x, m_center.y);
}

void View::setFrame(const Rect& frame)
{
    KIT_ASSERT_MAIN_THREAD();
    Rect f = frame.standardized();
    // Compared as stored: the frame worked back from the centre may differ in its last bit, and
    // the same frame set again must not count as a change (a list sets its cells' on every pass).
    bool changed = f.center() != m_center || f.size != m_bounds.size;
    // Each setter skips an unchanged value; the bounds keep their origin and take only the new
    // size.
    setCenter(f.center());
    setBounds({ m_bounds.origin, f.size });
    if (changed)
        setNeedsLayout();
}

void View::setBounds(const Rect& bounds)
{
    KIT_ASSERT_MAIN_THREAD();
    // Origin kept as given; only the size is made non-negative.
    Rect b { bounds.origin, bounds.standardized().size };
    if (b == m_bounds)
        return;
    Rect old = m_bounds;
    // Damaged both before and after, so the old and the new area are redrawn.
    setNeedsDisplayOfDrawnArea();
    m_bounds = b;
    auto& animator = Animator::shared();
    if (old.origin != b.origin)
        animator.propertyChanged(*this, AnimatedProperty::BoundsOrigin, old.origin, b.origin);
    if (old.size != b.size) {
        animator.propertyChanged(*this, AnimatedProperty::BoundsSize, old.size, b.size);
        // Subviews are resized against the old size before this view's own layout is requested.
        resizeSubviews(old.size);
    }
    setNeedsLayout();
    setNeedsDisplayOfDrawnArea();
}

void View::setCenter(Point center)
{
    KIT_ASSERT_MAIN_THREAD();
    if (center == m_center)
        return;
    Point old = m_center;
    setNeedsDisplayOfDrawnArea();
    m_center = center;
    Animator::shared().propertyChanged(*this, AnimatedProperty::Center, old, center);
    setNeedsDisplayOfDrawnArea();
}

void View::setTransform(const AffineTransform& transform)
{
    if (transform == m_transform)
        return;
    AffineTransform old = m_transform;
    setNeedsDisplayOfDrawnArea();
    m_transform = transform;
    Animator::shared().propertyChanged(*this, AnimatedProperty::Transform, old, transform);
    setNeedsDisplayOfDrawnArea();
}

void View::addSubview(std::shared_ptr<View> view)
{
    insertSubview(std::move(view), m_subviews.size());
}

void View::insertSubview(std::shared_ptr<View> view, size_t index)
{
    // Null, the view itself and any of its ancestors are refused; an ancestor would make a cycle.
    if (!view || view.get() == this || isDescendantOf(*view))
        return;
    attach(std::move(view), index);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View& sibling)
{
    insertNextTo(std::move(view), sibling, 0);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View& sibling)
{
    insertNextTo(std::move(view), sibling, 1);
}

void View::insertNextTo(std::shared_ptr<View> view, const View& sibling, size_t offset)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& s) { return s.get() == &sibling; });
    if (it == m_subviews.end())
        return addSubview(std::move(view));
    size_t index = static_cast<size_t>(it - m_subviews.begin()) + offset;
    // Taking the view out of this same list first shifts the sibling down by one.
    if (view && view->m_superview == this) {
        auto own = std::find(m_subviews.begin(), m_subviews.end(), view);
        if (own < it)
            --index;
    }
    insertSubview(std::move(view), index);
}

void View::attach(std::shared_ptr<View> view, size_t index)
{
    KIT_ASSERT_MAIN_THREAD();
    // A move within the same list is only a reorder; the move notifications are skipped.
    bool sameParent = view->m_superview == this;
    // Taken before detaching, so a move into another window can be told apart.
    auto oldWindow = view->window();
    if (view->m_superview)
        view->setNeedsDisplayOfDrawnArea();
    view->detachFromSuperview();
    // An index past the end appends.
    index = std::min(index, m_subviews.size());
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->m_superview = this;
    view->setNeedsDisplayOfDrawnArea();
    // A view laid out by nothing yet (built before it was shared) gets its pass now.
    if (view->m_needsLayout && !view->m_layoutPassPosted)
        view->setNeedsLayout();
    if (sameParent)
        return;
    view->didMoveToSuperview();
    if (view->window() != oldWindow)
        view->notifyMovedToWindow();
    // Only a view that inherits its tint is told, because its inherited colour may now differ.
    if (!view->m_tintColor)
        view->notifyTintChanged();
}

void View::bringSubviewToFront(const View& view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& s) { return s.get() == &view; });
    if (it == m_subviews.end())
        return;
    (*it)->setNeedsDisplayOfDrawnArea();
    // Moves the view to the end (drawn last, on top) and keeps the others in order.
    std::rotate(it, it + 1, m_subviews.end());
}

void View::sendSubviewToBack(const View& view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& s) { return s.get() == &view; });
    if (it == m_subviews.end())
        return;
    (*it)->setNeedsDisplayOfDrawnArea();
    // Moves the view to the front of the list and keeps the others in order.
    std::rotate(m_subviews.begin(), it, it + 1);
}

void View::removeFromSuperview()
{
    KIT_ASSERT_MAIN_THREAD();
    if (!m_superview)
        return;
    // The parent's list may hold the last owner; this keeps the view alive through the
    // notifications.
    auto keep = weak_from_this().lock();
    // Measured before detaching, when window() can still reach the window.
    bool wasInWindow = window() != nullptr;
    setNeedsDisplayOfDrawnArea();
    detachFromSuperview();
    didMoveToSuperview();
    if (wasInWindow)
        notifyMovedToWindow();
}

void View::detachFromSuperview()
{
    View* parent = m_superview;
    m_superview = nullptr;
    if (parent)
        std::erase_if(parent->m_subviews, [this](const auto& s) { return s.get() == this; });
}

void View::notifyMovedToWindow()
{
    // Out of the window (a cell gone back to its pool): its kept pixels are memory for nothing.
    if (!window())
        m_layer.m_rasterCache.release();
    didMoveToWindow();
    // Copied, so a callback that changes the subviews does not break the loop.
    auto subviews = m_subviews;
    for (auto& subview : subviews)
        subview->notifyMovedToWindow();
}

bool View::isDescendantOf(const View& ancestor) const
{
    // Starts at the superview, so a view is never its own descendant.
    for (const View* view = m_superview; view; view = view->m_superview)
        if (view == &ancestor)
            return true;
    return false;
}

std::shared_ptr<View> View::rootView()
{
    View* view = this;
    while (view->m_superview)
        view = view->m_superview;
    return view->weak_from_this().lock();
}

std::shared_ptr<Window> View::window() const
{
    const View* view = this;
    while (view->m_superview)
        view = view->m_superview;
    // The root, when it is a Window; any other root gives null.
    return std::dynamic_pointer_cast<Window>(std::const_pointer_cast<View>(view->weak_from_this().lock()));
}

std::shared_ptr<View> View::viewWithTag(int tag)
{
    // Depth-first, this view first; the first match wins.
    if (m_tag == tag)
        return shared_from_this();
    for (auto& subview : m_subviews)
        if (auto found = subview->viewWithTag(tag))
            return found;
    return nullptr;
}

void View::setBackgroundColor(const Color& color)
{
    if (color == m_backgroundColor)
        return;
    Color old = m_backgroundColor;
    m_backgroundColor = color;
    Animator::shared().propertyChanged(*this, AnimatedProperty::BackgroundColor, old, color);
    setNeedsDisplay();
}

void View::setAlpha(double alpha)
{
    // Clamped first, so 1.5 is stored as 1 and counts as unchanged when alpha is already 1.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alpha)
        return;
    double old = m_alpha;
    m_alpha = alpha;
    Animator::shared().propertyChanged(*this, AnimatedProperty::Alpha, old, alpha);
    // Only the surroundings are damaged; the view's own drawing is unchanged.
    setNeedsDisplayOfDrawnArea();
}

void View::setHidden(bool hidden)
{
    KIT_ASSERT_MAIN_THREAD();
    if (hidden != m_hidden) {
        m_hidden = hidden;
        setNeedsDisplayOfDrawnArea();
    }
    // Observers hear of every call, changed or not.
    m_observers.notify("hidden");
}

void View::setClipsToBounds(bool clips)
{
    m_clipsToBounds = clips;
    // Invalidated even when the value is unchanged.
    m_layer.m_rasterCache.invalidate();
    setNeedsDisplayOfDrawnArea();
}

Color View::tintColor() const
{
    for (const View* view = this; view; view = view->m_superview)
        if (view->m_tintColor)
            return *view->m_tintColor;
    // The default when no view up the chain sets a tint.
    return Color::systemBlueColor();
}

void View::setTintColor(std::optional<Color> color)
{
    m_tintColor = color;
    notifyTintChanged();
}

void View::notifyTintChanged()
{
    tintColorDidChange();
    setNeedsDisplay();
    // A subview with its own tint stops the walk for its whole subtree.
    for (auto& subview : m_subviews)
        if (!subview->m_tintColor)
            subview->notifyTintChanged();
}

void View::setNeedsLayout()
{
    KIT_ASSERT_MAIN_THREAD();
    // Each call marks layout and redraw; only the posting of the task is done once.
    m_needsLayout = true;
    setNeedsDisplay();
    if (m_layoutPassPosted)
        return;
    std::weak_ptr<View> weak = weak_from_this();
    if (weak.expired())
        return; // still being made; its first layout comes with the next pass that reaches it
    m_layoutPassPosted = true;
    // Lays out from the root, so ancestors lay out before descendants. The flag is cleared first
    // so a later change can post again.
    RunLoop::main().post([weak] {
        if (auto view = weak.lock()) {
            view->m_layoutPassPosted = false;
            if (auto root = view->rootView())
                root->layoutIfNeeded();
        }
    });
}

void View::layoutIfNeeded()
{
    KIT_ASSERT_MAIN_THREAD();
    // Held so a layoutSubviews that removes this view cannot free it mid-pass.
    auto keep = weak_from_this().lock();
    if (m_needsLayout) {
        // Cleared before layoutSubviews, so a setNeedsLayout it makes is kept for the next pass.
        m_needsLayout = false;
        layoutSubviews();
    }
    auto subviews = m_subviews;
    for (auto& subview : subviews)
        subview->layoutIfNeeded();
}

void View::setNeedsDisplay()
{
    KIT_ASSERT_MAIN_THREAD();
    setNeedsDisplayInRect(m_bounds);
}

void View::setNeedsDisplayInRect(const Rect& rect)
{
    // Kept pixels of this view and of every view around it now show something old, on screen
    // or not (a cell in its reuse pool).
    m_layer.m_rasterCache.invalidate();
    // Every ancestor's cache holds this view's pixels as well.
    View* root = this;
    while (root->m_superview) {
        root = root->m_superview;
        root->m_layer.m_rasterCache.invalidate();
    }
    auto* window = dynamic_cast<Window*>(root);
    // Outside a window there is nothing to damage; a wholly damaged window redraws everything
    // anyway.
    if (!window || window->isWhollyDamaged())
        return;
    // The whole bounds take the drawn rect, shadow included; a part takes one point more on each
    // side.
    Rect reach = rect == m_bounds ? drawnRect(m_bounds) : rect.insetBy(-1, -1);
    window->addDamage(convertRectTo(reach, nullptr));
}

void View::setNeedsDisplayOfDrawnArea()
{
    // The views around this one show it where it was; its own kept pixels stay good (it moved,
    // faded or went out of sight, its drawing is the same).
    View* root = this;
    while (root->m_superview) {
        root = root->m_superview;
        root->m_layer.m_rasterCache.invalidate();
    }
    auto* window = dynamic_cast<Window*>(root);
    if (!window || window->isWhollyDamaged())
        return;
    addDrawnArea(*window);
}

void View::addDrawnArea(Window& window) const
{
    window.addDamage(convertRectTo(drawnRect(m_bounds), nullptr));
    // A clipping view's subviews cannot draw outside it.
    if (m_clipsToBounds)
        return;
    for (auto& subview : m_subviews)
        if (!subview->m_hidden)
            subview->addDrawnArea(window);
}

Rect View::drawnRect(const Rect& bounds) const
{
    Rect reach = drawingRect(bounds);
    if (m_layer.shadowOpacity() > 0) {
        // Example: bounds (0,0,100,100) with shadow offset (0,4) and radius 6 reach
        // (-6,-2,112,112).
        Rect outline = m_layer.shadowPath() ? *m_layer.shadowPath() : bounds;
        double blur = m_layer.shadowRadius();
        outline = outline.offsetBy(m_layer.shadowOffset().width, m_layer.shadowOffset().height).insetBy(-blur, -blur);
        reach = reach.united(outline);
    }
    // Antialiased edges spill into the next pixel.
    return reach.insetBy(-1, -1);
}

Size View::sizeThatFits(Size) const
{
    return m_bounds.size;
}

void View::sizeToFit()
{
    Rect f = frame();
    // The default sizeThatFits returns the current size, so a plain View keeps its frame.
    setFrame({ f.origin, sizeThatFits({ 0, 0 }) });
}

void View::resizeSubviews(Size oldSize)
{
    // With autoresizing off, subviews keep their frames whatever the new size.
    if (!m_autoresizesSubviews)
        return;
    auto subviews = m_subviews;
    for (auto& subview : subviews)
        subview->autoresize(oldSize, m_bounds.size);
}

void View::autoresize(Size oldSuperSize, Size newSuperSize)
{
    auto mask = m_autoresizingMask;
    if (mask == AutoresizingMask::None)
        return;
    Rect f = frame();
    // The trailing margins are measured against the old superview size.
    double x = f.x(), width = f.width(), y = f.y(), height = f.height();
    shareChange(newSuperSize.width - oldSuperSize.width, mask & AutoresizingMask::FlexibleLeftMargin,
        mask & AutoresizingMask::FlexibleWidth, mask & AutoresizingMask::FlexibleRightMargin, x, width,
        oldSuperSize.width - f.maxX());
    shareChange(newSuperSize.height - oldSuperSize.height, mask & AutoresizingMask::FlexibleTopMargin,
        mask & AutoresizingMask::FlexibleHeight, mask & AutoresizingMask::FlexibleBottomMargin, y, height,
        oldSuperSize.height - f.maxY());
    setFrame({ x, y, width, height });
}

Point View::toSuperview(Point point) const
{
    // The point is taken relative to the bounds centre, transformed, then placed at the centre.
    // Example: bounds (0,0,100,50) at centre (200,100) with identity maps (0,0) to (150,75).
    Point fromCenter { point.x - m_bounds.x() - m_bounds.width() / 2, point.y - m_bounds.y() - m_bounds.height() / 2 };
    return m_center + m_transform.apply(fromCenter);
}

Point View::fromSuperview(Point point) const
{
    Point fromCenter = m_transform.inverted().apply(point - m_center);
    return { fromCenter.x + m_bounds.x() + m_bounds.width() / 2, fromCenter.y + m_bounds.y() + m_bounds.height() / 2 };
}

Point View::convertPointTo(Point point, const View* view) const
{
    // Climbs until it reaches the target or the root.
    for (const View* v = this; v->m_superview && v != view; v = v->m_superview)
        point = v->toSuperview(point);
    // When the target is null, this view or an ancestor, the climb already ended in its space;
    // otherwise the point, now in root space, is brought down into the target.
    if (!view || view == this || isDescendantOf(*view))
        return point;
    return view->convertPointFrom(point, nullptr);
}

Point View::convertPointFrom(Point point, const View* view) const
{
    // The point is first brought into root space.
    if (view)
        point = view->convertPointTo(point, nullptr);
    std::vector<const View*> chain;
    for (const View* v = this; v->m_superview; v = v->m_superview)
        chain.push_back(v);
    // Applied from the root down to this view.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        point = (*it)->fromSuperview(point);
    return point;
}

Rect View::convertRectTo(const Rect& rect, const View* view) const
{
    Rect r = rect.standardized();
    // The four corners are mapped and their bounding box is taken, so a rotated rect gives the
    // axis-aligned rect around it.
    Point corners[] = { convertPointTo({ r.minX(), r.minY() }, view), convertPointTo({ r.maxX(), r.minY() }, view),
        convertPointTo({ r.minX(), r.maxY() }, view), convertPointTo({ r.maxX(), r.maxY() }, view) };
    double left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const Point& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    return { left, top, right - left, bottom - top };
}

Rect View::Presentation::frame() const
{
    Rect local { -bounds.width() / 2, -bounds.height() / 2, bounds.width(), bounds.height() };
    return transform.apply(local).offsetBy(center.x, center.y);
}

View::Presentation View::presentation() const
{
    auto& animator = Animator::shared();
    Presentation p;
    // Each value is the animator's in-flight value, falling back to the model value passed in.
    p.center = animator.presented(*this, AnimatedProperty::Center, m_center);
    p.bounds = { animator.presented(*this, AnimatedProperty::BoundsOrigin, m_bounds.origin),
        animator.presented(*this, AnimatedProperty::BoundsSize, m_bounds.size) };
    p.transform = animator.presented(*this, AnimatedProperty::Transform, m_transform);
    p.alpha = animator.presented(*this, AnimatedProperty::Alpha, m_alpha);
    p.backgroundColor = animator.presented(*this, AnimatedProperty::BackgroundColor, m_backgroundColor);
    return p;
}

bool View::takesTouches() const
{
    // An alpha under 0.01 counts as invisible for touches.
    return !m_hidden && m_alpha >= 0.01 && m_userInteractionEnabled;
}

std::shared_ptr<View> View::hitTest(Point point)
{
    // A point outside the bounds hits nothing, even a subview reaching beyond them.
    if (!takesTouches() || !pointInside(point))
        return nullptr;
    auto ordered = subviewsInDrawingOrder();
    // Reverse drawing order tries the topmost first, with the point mapped into the subview's
    // space.
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
        if (auto hit = (*it)->hitTest((*it)->fromSuperview(point)))
            return hit;
    return shared_from_this();
}

bool View::pointInside(Point point) const
{
    return m_bounds.contains(point);
}

std::vector<std::shared_ptr<View>> View::subviewsInDrawingOrder() const
{
    auto ordered = m_subviews;
    // Stable, so views with equal zPosition keep their list order.
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const auto& a, const auto& b) { return a->m_layer.zPosition() < b->m_layer.zPosition(); });
    return ordered;
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    // A recognizer belongs to one view; it leaves its old one first.
    if (auto old = recognizer->view())
        old->removeGestureRecognizer(*recognizer);
    recognizer->m_view = weak_from_this();
    m_gestureRecognizers.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer& recognizer)
{
    auto it = std::find_if(m_gestureRecognizers.begin(), m_gestureRecognizers.end(),
        [&](const auto& r) { return r.get() == &recognizer; });
    if (it == m_gestureRecognizers.end())
        return;
    (*it)->m_view.reset();
    m_gestureRecognizers.erase(it);
}

bool View::claimsPan(Point) const
{
    return false;
}

bool View::blocksAncestorGesture(const GestureRecognizer&) const
{
    return false;
}

void View::animate(double duration, const std::function<void()>& changes, std::function<void(bool)> completion,
    const AnimationOptions& options)
{
    Animator::shared().animate(duration, options, changes, std::move(completion));
}

void View::setAnimationsEnabled(bool enabled)
{
    Animator::shared().setEnabled(enabled);
}

bool View::areAnimationsEnabled()
{
    return Animator::shared().isEnabled();
}

void View::performWithoutAnimation(const std::function<void()>& changes)
{
    // Restores the previous setting rather than turning animations on.
    bool was = areAnimationsEnabled();
    setAnimationsEnabled(false);
    if (changes)
        changes();
    setAnimationsEnabled(was);
}

void View::automationProperties(AutomationProperties&) const
{
}

void View::touchBegan(const Touch& touch)
{
    // Unhandled touches climb the superview chain; the root drops them.
    if (m_superview)
        m_superview->touchBegan(touch);
}

void View::touchMoved(const Touch& touch)
{
    if (m_superview)
        m_superview->touchMoved(touch);
}

void View::touchEnded(const Touch& touch)
{
    if (m_superview)
        m_superview->touchEnded(touch);
}

void View::touchCancelled(const Touch& touch)
{
    if (m_superview)
        m_superview->touchCancelled(touch);
}

} // namespace kit

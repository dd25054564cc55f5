#pragma once

#include "kit/ui/AffineTransform.h"
#include "kit/ui/Animator.h"
#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Layer.h"
#include "kit/ui/PropertyObservers.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kit {

class GestureRecognizer;
class Painter;
class Window;
struct Touch;

enum class AutoresizingMask : unsigned {
    None = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};
constexpr AutoresizingMask operator|(AutoresizingMask a, AutoresizingMask b)
{
    return static_cast<AutoresizingMask>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool operator&(AutoresizingMask a, AutoresizingMask b)
{
    return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

// Name and value pairs a view shows to the automation driver ("text", "title", "image", ...).
using AutomationProperties = std::vector<std::pair<std::string, std::string>>;

// A rectangle on screen: geometry, the subviews it owns, how it draws and which touches it
// takes. Views live in shared pointers (make them with `make` or std::make_shared). A parent
// owns its subviews; a subview's link to its parent is kept by the parent (cleared when the
// parent lets it go or is destroyed), so a view may build its subviews in its constructor.
// Main thread only.
//
// Geometry: `center` in the superview's coordinates, `bounds` in the view's
// own (its origin is the scroll offset of the content), and `transform` about the centre;
// `frame` is derived from the three. Layout is deferred: a change of size or bounds asks for
// layoutSubviews, which runs once on the next pass of the run loop, before drawing, before a
// touch is delivered, or on layoutIfNeeded().
class View : public std::enable_shared_from_this<View> {
public:
    static std::shared_ptr<View> make(const Rect& frame = {});
    explicit View(const Rect& frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry
    Rect frame() const;
    void setFrame(const Rect& frame);
    const Rect& bounds() const { return m_bounds; }
    void setBounds(const Rect& bounds);
    Point center() const { return m_center; }
    void setCenter(Point center);
    const AffineTransform& transform() const { return m_transform; }
    void setTransform(const AffineTransform& transform);

    // Hierarchy
    std::shared_ptr<View> superview() const;
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    void addSubview(std::shared_ptr<View> view);
    // An index past the end adds on top.
    void insertSubview(std::shared_ptr<View> view, size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const View& sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const View& sibling);
    void bringSubviewToFront(const View& view);
    void sendSubviewToBack(const View& view);
    void removeFromSuperview();
    bool isDescendantOf(const View& ancestor) const;
    // The topmost ancestor (the view itself when it has no superview).
    std::shared_ptr<View> rootView();
    // The window the view is in, if any.
    std::shared_ptr<Window> window() const;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // This view or the first descendant (depth first) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);

    // Appearance
    const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color);
    double alpha() const { return m_alpha; }
    // Clamped to 0-1.
    void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    // Notifies the observers of "hidden" on every call, even when the value stays.
    void setHidden(bool hidden);
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    // The tint set here, else the superview's, else the system blue.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    Layer& layer() { return m_layer; }
    const Layer& layer() const { return m_layer; }

    // Layout
    AutoresizingMask autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(AutoresizingMask mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool autoresizes) { m_autoresizesSubviews = autoresizes; }
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    // Runs the pending layout of this view and its descendants, parents first.
    void layoutIfNeeded();
    // The view's own content changed: its area is drawn again with the next frame.
    void setNeedsDisplay();
    // Only `rect` (in the view's bounds) changed, as a spinner's wheel inside a larger view.
    void setNeedsDisplayInRect(const Rect& rect);
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // Coordinates: a point in this view's bounds to and from another view's (nullptr: the
    // window, that is the topmost ancestor).
    Point convertPointTo(Point point, const View* view) const;
    Point convertPointFrom(Point point, const View* view) const;
    Rect convertRectTo(const Rect& rect, const View* view) const;
    Point convertToWindow(Point point) const { return convertPointTo(point, nullptr); }
    Point convertFromWindow(Point point) const { return convertPointFrom(point, nullptr); }

    // What the screen shows while animations run.
    struct Presentation {
        Point center;
        Rect bounds;
        AffineTransform transform;
        double alpha { 1 };
        Color backgroundColor;
        Rect frame() const;
    };
    Presentation presentation() const;

    // Touches. Hidden views, views with alpha below 0.01 and views with interaction off take no
    // touch and hide their subviews from touches (takesTouches). `point` is in this view's bounds.
    bool takesTouches() const;
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;

    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }
    // A view that scrolls along an axis keeps a drag along that axis from the pan recognizers
    // of its ancestors (a drawer's pan over a scrolling page). `translation` is the finger's
    // movement so far.
    virtual bool claimsPan(Point translation) const;
    // A control keeps its own gesture (a button's tap, a slider's drag) from the recognizers of
    // its ancestors.
    virtual bool blocksAncestorGesture(const GestureRecognizer& recognizer) const;
    // The back key (Escape) while this view lies over the window's pages (Window::goBack): true
    // when it went back, as an alert's cancel button or a picker's close does. Nothing by default.
    virtual bool goBack() { return false; }

    PropertyObservers& observers() { return m_observers; }

    // Block animations of frame, bounds, center, alpha, transform and colours.
    static void animate(double duration, const std::function<void()>& changes,
        std::function<void(bool finished)> completion = {}, const AnimationOptions& options = {});
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    static void performWithoutAnimation(const std::function<void()>& changes);

    // What the automation driver finds the view by and dumps; subclasses add their own.
    virtual void automationProperties(AutomationProperties& properties) const;
    // Whether what the view is to show is still on its way (a page loading, a player's first
    // picture): the automation driver's snapshot waits for it.
    virtual bool isAwaitingContent() const { return false; }

protected:
    virtual void layoutSubviews() { }
    // Draws the view's own content in its bounds, over its background, under its subviews.
    virtual void draw(Painter&) { }

    // By default a view passes its touches up to its superview.
    virtual void touchBegan(const Touch& touch);
    virtual void touchMoved(const Touch& touch);
    virtual void touchEnded(const Touch& touch);
    virtual void touchCancelled(const Touch& touch);

    virtual void didMoveToSuperview() { }
    virtual void didMoveToWindow() { }
    virtual void tintColorDidChange() { }

    // The area draw() may touch, in the bounds' coordinates: the bounds unless the content
    // overflows them (text taller than its label).
    virtual Rect drawingRect(const Rect& bounds) const { return bounds; }

    // Subviews in drawing order (z-position, then index).
    std::vector<std::shared_ptr<View>> subviewsInDrawingOrder() const;

private:
    friend class Renderer;
    friend class Layer;
    friend class Window;
    friend class TouchDispatcher;

    void attach(std::shared_ptr<View> view, size_t index);
    void insertNextTo(std::shared_ptr<View> view, const View& sibling, size_t offset);
    void detachFromSuperview();
    void notifyMovedToWindow();
    void notifyTintChanged();
    void resizeSubviews(Size oldSize);
    void autoresize(Size oldSuperSize, Size newSuperSize);
    // Marks what the view and its subviews cover on screen as changed (before and after a move,
    // a change of visibility or order), whether or not the view itself is hidden now.
    void setNeedsDisplayOfDrawnArea();
    void addDrawnArea(Window& window) const;
    // Where the view's own drawing may reach, in its bounds' coordinates, given its bounds (the
    // presented ones while animating): its content, shadow and a pixel of antialiasing.
    Rect drawnRect(const Rect& bounds) const;
    Point toSuperview(Point point) const;
    Point fromSuperview(Point point) const;

    Point m_center;
    Rect m_bounds;
    AffineTransform m_transform;
    View* m_superview { nullptr };
    std::vector<std::shared_ptr<View>> m_subviews;
    std::vector<std::shared_ptr<GestureRecognizer>> m_gestureRecognizers;
    int m_tag { 0 };
    Color m_backgroundColor { Color::clearColor() };
    double m_alpha { 1 };
    bool m_hidden { false };
    bool m_clipsToBounds { false };
    bool m_userInteractionEnabled { true };
    std::optional<Color> m_tintColor;
    AutoresizingMask m_autoresizingMask { AutoresizingMask::None };
    bool m_autoresizesSubviews { true };
    bool m_needsLayout { true };
    bool m_layoutPassPosted { false };
    Layer m_layer { *this };
    PropertyObservers m_observers;
};

} // namespace kit

/*
 * Keeps one process-wide record of how video pictures are taken, whether a composed picture
 * changed since it was last asked, and every live VideoView, which each constructor adds and each
 * destructor removes. presentFrame stores the newest frame and drops the old software conversion.
 * It then either only flags the composed change, when a composed picture keeps its size, or also
 * asks for a redraw. composedLayers walks the carriers of one window and returns, for each shown
 * carrier with planes, its picture rect in window points and the part its clipping ancestors leave
 * visible. draw either clears that rect for the backend or converts the planes once and draws the
 * picture centred.
 */
#include "kit/ui/VideoView.h"

#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"
#include "kit/ui/Image.h"
#include "kit/ui/Painter.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Main thread only, as every view.
struct Composition {
    VideoView::PlaneHandling handling { VideoView::PlaneHandling::Convert };
    bool changed { false };
    // Raw pointers; each is removed in VideoView's destructor, so only live views are listed.
    std::vector<VideoView*> carriers;

    // Planes converted again, and no change pending (tests, between cases). The carriers are the
    // views that exist, and stay listed until they go.
    void reset()
    {
        handling = VideoView::PlaneHandling::Convert;
        changed = false;
    }
};

// A video view that goes after static destruction began (one a static's destructor lets go of) still
// leaves the carriers.
Composition& composition()
{
    static NeverDestroyed<Composition> shared;
    // Registered with ProcessState at the Objects stage with reset as its hook; reset leaves the
    // carriers alone.
    static Composition& tracked = ProcessState::track(*shared, ProcessState::Stage::Objects, &Composition::reset);
    return tracked;
}

} // namespace

std::shared_ptr<VideoView> VideoView::make(const Rect& frame)
{
    return std::make_shared<VideoView>(frame);
}

VideoView::VideoView(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(Color::blackColor());
    composition().carriers.push_back(this);
}

VideoView::~VideoView()
{
    auto& carriers = composition().carriers;
    carriers.erase(std::remove(carriers.begin(), carriers.end(), this), carriers.end());
    // A view that held planes goes away whatever the handling, so its composed picture may vanish
    // and the window must be presented again.
    if (m_frame && m_frame->planes)
        composition().changed = true;
}

void VideoView::setPlaneHandling(PlaneHandling handling)
{
    composition().handling = handling;
}

VideoView::PlaneHandling VideoView::planeHandling()
{
    return composition().handling;
}

bool VideoView::takesPlanes() const
{
    return composition().handling != PlaneHandling::Refuse;
}

bool VideoView::takeComposedChange()
{
    // Reads and clears in one step: after one change, the first call gives true and the next gives
    // false.
    return std::exchange(composition().changed, false);
}

std::vector<VideoView::Layer> VideoView::composedLayers(const Window& window)
{
    std::vector<Layer> layers;
    // Convert and Refuse give an empty list; only Compose hands pictures to the backend.
    if (composition().handling != PlaneHandling::Compose)
        return layers;
    for (VideoView* carrier : composition().carriers) {
        if (!carrier->m_frame || !carrier->m_frame->planes || !carrier->isShownIn(window))
            continue;
        // Passing nullptr converts up to the root, which is the window itself.
        Rect picture = carrier->convertRectTo(carrier->pictureRect(), nullptr);
        Rect visible = picture;
        // Narrowed by every clipping view from the carrier itself up to the root.
        for (const View* view = carrier; view; view = view->superview().get())
            if (view->clipsToBounds())
                visible = visible.intersection(view->convertRectTo(view->bounds(), nullptr));
        // A carrier wholly clipped away gives no layer.
        if (!visible.isEmpty())
            layers.push_back({ picture, visible, carrier->m_frame->planes });
    }
    return layers;
}

bool VideoView::isShownIn(const Window& window) const
{
    // window() is null for a view outside any window, which also fails here.
    if (this->window().get() != &window)
        return false;
    for (const View* view = this; view; view = view->superview().get())
        if (view->isHidden() || view->alpha() <= 0)
            return false;
    return true;
}

bool VideoView::composes() const
{
    return composition().handling == PlaneHandling::Compose && m_frame && m_frame->planes;
}

int VideoView::pixelWidth() const
{
    // Rounded, not truncated: 100.25 points at scale 2 gives 200.5, which rounds to 201.
    return static_cast<int>(std::lround(bounds().width() * Screen::main().scale()));
}

int VideoView::pixelHeight() const
{
    return static_cast<int>(std::lround(bounds().height() * Screen::main().scale()));
}

void VideoView::presentFrame(std::shared_ptr<const VideoFrame> frame)
{
    // Taken before the frame is swapped, so leaving composition (a null frame or one without
    // planes) is still noticed below.
    bool wasComposed = composes();
    // A null frame on either side counts as a size change.
    bool sameSize = m_frame && frame && m_frame->width == frame->width && m_frame->height == frame->height;
    m_frame = std::move(frame);
    // The conversion belongs to the old frame; the next draw makes one for the new frame.
    m_converted.reset();
    // A composed picture of the same size leaves the drawing as it is: only the window's
    // picture changes.
    if (wasComposed && composes() && sameSize) {
        composition().changed = true;
        return;
    }
    // The picture left composition or changed size: the window's layers differ as well as the
    // view's drawing.
    if (wasComposed)
        composition().changed = true;
    setNeedsDisplay();
}

void VideoView::layoutSubviews()
{
    // A layout that keeps the pixel size says nothing. With both starting at 0, a zero-sized view
    // never reports until it grows.
    if (pixelWidth() == m_reportedWidth && pixelHeight() == m_reportedHeight)
        return;
    m_reportedWidth = pixelWidth();
    m_reportedHeight = pixelHeight();
    if (onSurfaceSizeChanged)
        onSurfaceSizeChanged();
}

Rect VideoView::pictureRect() const
{
    if (!m_frame)
        return {};
    double scale = Screen::main().scale();
    // The picture keeps its own pixel size rather than the bounds: a 1280×720 frame at scale 2 is
    // 640×360 points, centred, and may overflow the bounds.
    Size size { m_frame->width / scale, m_frame->height / scale };
    const Rect& b = bounds();
    return { b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height };
}

void VideoView::draw(Painter& painter)
{
    if (!m_frame)
        return;
    if (composes()) {
        // A hole the backend's picture shows through.
        cairo_t* cairo = painter.cairo();
        cairo_save(cairo);
        Rect r = pictureRect();
        cairo_rectangle(cairo, r.x(), r.y(), r.width(), r.height());
        // CLEAR makes the rect transparent rather than painting the black background over it.
        cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cairo);
        cairo_restore(cairo);
        return;
    }
    if (m_frame->planes && !m_converted)
        m_converted = m_frame->planes->converted(m_frame->width, m_frame->height);
    const VideoFrame* argb = m_frame->planes ? m_converted.get() : m_frame.get();
    // No conversion at hand leaves only the black background.
    if (!argb)
        return;
    Image picture = Image::fromPixels(argb->width, argb->height, argb->stride, argb->pixels, Screen::main().scale());
    if (picture.isEmpty())
        return;
    painter.drawImage(picture, pictureRect());
}

} // namespace kit

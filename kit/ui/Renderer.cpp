#include "kit/ui/Renderer.h"

#include "kit/base/MainThread.h"
#include "kit/ui/Animator.h"
#include "kit/ui/Application.h"
#include "kit/ui/Painter.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextLayout.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>

namespace kit {

namespace {

// How dark the dimming gets at brightness 0.
constexpr double kDarkestDimming = 0.8;
// A view whose drawing would take more pixels than this (a screenful at scale 2) is not kept.
constexpr double kMostKeptPixels = 640.0 * 1136;

void setSource(cairo_t* cairo, const Color& color, double alphaFactor = 1)
{
    cairo_set_source_rgba(cairo, color.red(), color.green(), color.blue(), color.alpha() * alphaFactor);
}

// Whether any of `rect` (in user space) lies inside the context's clip.
bool isInClip(cairo_t* cairo, const Rect& rect)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cairo, &x1, &y1, &x2, &y2);
    return rect.intersects({ x1, y1, x2 - x1, y2 - y1 });
}

// A text of the status bar, laid out again only when it changes (the clock's, once a minute): the
// bar is in the damage of every frame of a page that scrolls under it.
class BarText {
public:
    explicit BarText(Font font)
        : m_font(std::move(font))
    {
    }

    const TextLayout& layout(const std::string& text)
    {
        if (!m_layout || text != m_text) {
            m_layout = std::make_unique<TextLayout>(text, m_font);
            m_text = text;
        }
        return *m_layout;
    }

private:
    Font m_font;
    std::string m_text;
    std::unique_ptr<TextLayout> m_layout;
};

// Clips to the whole device pixels that `rect` (in user space) touches.
void clipToPixelsOf(cairo_t* cairo, const Rect& rect)
{
    double xs[] = { rect.minX(), rect.maxX(), rect.maxX(), rect.minX() };
    double ys[] = { rect.minY(), rect.minY(), rect.maxY(), rect.maxY() };
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cairo, &xs[i], &ys[i]);
        left = std::min(left, xs[i]);
        top = std::min(top, ys[i]);
        right = std::max(right, xs[i]);
        bottom = std::max(bottom, ys[i]);
    }
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    cairo_identity_matrix(cairo);
    cairo_rectangle(cairo, std::floor(left), std::floor(top), std::ceil(right) - std::floor(left),
        std::ceil(bottom) - std::floor(top));
    cairo_set_matrix(cairo, &matrix);
    cairo_clip(cairo);
}

} // namespace

// A blurred shadow: the outline drawn several times, shrinking from the blur radius inwards,
// each step adding a little density.
void Renderer::drawShadow(cairo_t* cairo, const View& view, const Rect& local, Point boundsOrigin)
{
    const Layer& layer = view.layer();
    double opacity = layer.shadowOpacity() * layer.shadowColor().alpha();
    if (opacity <= 0)
        return;
    // A shadow path is given in the view's bounds; `local` starts at the view's top-left corner.
    Rect outline = layer.shadowPath() ? layer.shadowPath()->offsetBy(-boundsOrigin.x, -boundsOrigin.y) : local;
    double radius = layer.shadowPath() ? 0 : layer.cornerRadius();
    outline = outline.offsetBy(layer.shadowOffset().width, layer.shadowOffset().height);
    double blur = layer.shadowRadius();
    int steps = std::max(1, static_cast<int>(std::ceil(blur)));
    cairo_push_group(cairo);
    for (int i = 0; i < steps; ++i) {
        double grow = blur * (1 - static_cast<double>(i) / steps);
        Painter::addRoundedRect(cairo, outline.insetBy(-grow, -grow), radius + grow);
        setSource(cairo, layer.shadowColor().withAlpha(1), 1.0 / steps);
        cairo_fill(cairo);
    }
    cairo_pop_group_to_source(cairo);
    cairo_paint_with_alpha(cairo, opacity);
}

void Renderer::drawOwnBackground(cairo_t* cairo, const View& view, const View::Presentation& p, const Rect& local)
{
    drawShadow(cairo, view, local, p.bounds.origin);
    if (p.backgroundColor.isClear())
        return;
    Painter::addRoundedRect(cairo, local, view.layer().cornerRadius());
    setSource(cairo, p.backgroundColor);
    cairo_fill(cairo);
}

void Renderer::drawView(cairo_t* cairo, View& view)
{
    drawView(cairo, view, Pass::Everything);
}

void Renderer::drawView(cairo_t* cairo, View& view, Pass pass)
{
    View::Presentation p = view.presentation();
    if (view.isHidden() || p.alpha <= 0)
        return;
    cairo_save(cairo);
    cairo_translate(cairo, p.center.x, p.center.y);
    if (!p.transform.isIdentity()) {
        const AffineTransform& t = p.transform;
        cairo_matrix_t matrix { t.a(), t.b(), t.c(), t.d(), t.tx(), t.ty() };
        cairo_transform(cairo, &matrix);
    }
    cairo_translate(cairo, -p.bounds.width() / 2, -p.bounds.height() / 2);
    if (!view.layer().shouldRasterize() || !drawKept(cairo, view, p, pass))
        drawContent(cairo, view, p, p.alpha, pass);
    cairo_restore(cairo);
}

void Renderer::drawContent(cairo_t* cairo, View& view, const View::Presentation& p, double alpha, Pass pass)
{
    const Layer& layer = view.layer();
    Rect local { 0, 0, p.bounds.width(), p.bounds.height() };
    // Only what lies in the clip (the parts of the window that changed) is drawn: a view outside
    // it skips its own drawing, and a clipping one its subviews too.
    bool inClip = isInClip(cairo, view.drawnRect(p.bounds).offsetBy(-p.bounds.x(), -p.bounds.y()));
    if (!inClip && view.clipsToBounds())
        return;
    // A pass for kept pixels only goes through the view to the rasterized views inside it.
    bool paints = inClip && pass == Pass::Everything;
    bool grouped = pass == Pass::Everything && alpha < 1;
    if (grouped) {
        // A group takes pixels for the whole clip (a window's damage, a cell's kept pixels), all
        // cleared and then blended: only those the view reaches are needed.
        cairo_save(cairo);
        clipToPixelsOf(cairo, reachOf(view, p));
        cairo_push_group(cairo);
    }
    if (paints)
        drawOwnBackground(cairo, view, p, local);
    cairo_save(cairo);
    if (view.clipsToBounds()) {
        Painter::addRoundedRect(cairo, local, layer.cornerRadius());
        cairo_clip(cairo);
    }
    scrollBy(cairo, p.bounds.origin);
    if (paints) {
        Painter painter(cairo);
        view.draw(painter);
    }
    for (auto& subview : view.subviewsInDrawingOrder())
        drawView(cairo, *subview, pass);
    cairo_restore(cairo);
    if (paints && layer.borderWidth() > 0 && !layer.borderColor().isClear()) {
        double inset = layer.borderWidth() / 2;
        Painter::addRoundedRect(cairo, local.insetBy(inset, inset), std::max(0.0, layer.cornerRadius() - inset));
        setSource(cairo, layer.borderColor());
        cairo_set_line_width(cairo, layer.borderWidth());
        cairo_stroke(cairo);
    }
    if (grouped) {
        cairo_pop_group_to_source(cairo);
        cairo_paint_with_alpha(cairo, alpha);
        cairo_restore(cairo);
    }
}

// The content under bounds whose origin is `origin` moves by whole pixels of the target: text and
// pictures stay sharp while a list glides, and a cell in it keeps its place within a pixel (so its
// kept pixels stay good for the whole scroll).
void Renderer::scrollBy(cairo_t* cairo, Point origin)
{
    double dx = -origin.x, dy = -origin.y;
    if (dx == 0 && dy == 0)
        return;
    cairo_matrix_t m;
    cairo_get_matrix(cairo, &m);
    if (m.xy == 0 && m.yx == 0 && m.xx != 0 && m.yy != 0) {
        dx = std::round(dx * m.xx) / m.xx;
        dy = std::round(dy * m.yy) / m.yy;
    }
    cairo_translate(cairo, dx, dy);
}

// Whether `view` or a view inside it is animating (its presentation changes with no redraw asked).
bool Renderer::animatesInside(const View& view)
{
    if (Animator::shared().isAnimating(view))
        return true;
    return std::any_of(view.subviews().begin(), view.subviews().end(),
        [](const auto& subview) { return animatesInside(*subview); });
}

// Where `view` and its subviews draw, in its coordinates from its top-left corner.
Rect Renderer::reachOf(const View& view, const View::Presentation& p)
{
    Rect reach = view.drawnRect(p.bounds);
    if (!view.clipsToBounds()) {
        for (const auto& subview : view.subviews()) {
            View::Presentation sp = subview->presentation();
            if (subview->isHidden() || sp.alpha <= 0)
                continue;
            Rect inner = reachOf(*subview, sp).offsetBy(-sp.bounds.width() / 2, -sp.bounds.height() / 2);
            reach = reach.united(sp.transform.apply(inner).offsetBy(sp.center.x, sp.center.y));
        }
    }
    return reach.offsetBy(-p.bounds.x(), -p.bounds.y());
}

bool Renderer::drawKept(cairo_t* cairo, View& view, const View::Presentation& p, Pass pass)
{
    RasterCache& kept = view.layer().m_rasterCache;
    cairo_matrix_t m;
    cairo_get_matrix(cairo, &m);
    bool plainScale = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.xx == m.yy;
    if (!plainScale || (Animator::shared().isAnimating() && animatesInside(view))) {
        kept.invalidate();
        return false;
    }
    Point corner { m.x0, m.y0 }, origin;
    cairo_surface_t* pixels = kept.pixelsFor(m.xx, corner, origin);
    if (!pixels) {
        Rect reach = reachOf(view, p);
        // Out of the part being drawn: nothing to show, nothing worth keeping yet.
        if (!isInClip(cairo, reach))
            return true;
        auto placement = RasterCache::place(m.xx, corner, reach);
        if (static_cast<double>(placement.width) * placement.height > kMostKeptPixels) {
            kept.release();
            return false;
        }
        cairo_t* drawing = cairo_create(kept.prepare(placement));
        cairo_translate(drawing, placement.phase.x - placement.left, placement.phase.y - placement.top);
        cairo_scale(drawing, m.xx, m.xx);
        drawContent(drawing, view, p, 1, Pass::Everything);
        cairo_destroy(drawing);
        kept.drawn();
        pixels = kept.pixelsFor(m.xx, corner, origin);
        if (!pixels)
            return false;
    }
    if (pass == Pass::KeptPixels)
        return true;
    cairo_save(cairo);
    cairo_identity_matrix(cairo);
    cairo_set_source_surface(cairo, pixels, origin.x, origin.y);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_NEAREST);
    if (p.alpha < 1)
        cairo_paint_with_alpha(cairo, p.alpha);
    else
        cairo_paint(cairo);
    cairo_restore(cairo);
    return true;
}

std::string Renderer::clockText()
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local {};
    localtime_r(&now, &local);
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

Rect Renderer::statusBarRect(const Window& window)
{
    return { 0, 0, window.bounds().width(), Application::kStatusBarHeight };
}

void Renderer::drawStatusBar(cairo_t* cairo, const Window& window)
{
    auto& application = Application::shared();
    // Drawn only when the bar lies in the part being drawn.
    if (application.isStatusBarHidden() || !isInClip(cairo, statusBarRect(window)))
        return;
    Color color = application.statusBarStyle() == Application::StatusBarStyle::LightContent ? Color::whiteColor()
                                                                                            : Color::blackColor();
    double width = window.bounds().width();
    double height = Application::kStatusBarHeight;
    static BarText clockTexts(Font::boldSystem(12)), carrierTexts(Font::system(12));
    const TextLayout& clock = clockTexts.layout(clockText());
    Size clockSize = clock.size();
    clock.draw(cairo, { (width - clockSize.width) / 2, (height - clockSize.height) / 2 }, color);
    const TextLayout& carrier = carrierTexts.layout("NurriVideo");
    carrier.draw(cairo, { 6, (height - carrier.size().height) / 2 }, color);
    // The battery: an outline, its tip and a full charge.
    Rect battery { width - 6 - 24, (height - 10) / 2, 22, 10 };
    Painter painter(cairo);
    painter.strokeRect(battery.insetBy(0.5, 0.5), color, 1, 2);
    painter.fillRect(battery.insetBy(2, 2), color, 1);
    painter.fillRect({ battery.maxX() + 0.5, battery.midY() - 2, 1.5, 4 }, color);
}

void Renderer::drawWindow(cairo_t* cairo, Window& window)
{
    drawView(cairo, window);
    cairo_save(cairo);
    cairo_translate(cairo, window.frame().x(), window.frame().y());
    drawStatusBar(cairo, window);
    double dimming = (1 - Screen::main().brightness()) * kDarkestDimming;
    if (dimming > 0) {
        cairo_rectangle(cairo, 0, 0, window.bounds().width(), window.bounds().height());
        cairo_set_source_rgba(cairo, 0, 0, 0, dimming);
        cairo_fill(cairo);
    }
    cairo_restore(cairo);
}

cairo_t* Renderer::damagedContext(cairo_surface_t* kept, const DamageRegion& damage, std::vector<PixelRect>& rects)
{
    double scale = Screen::main().scale();
    rects = damage.pixelRects(scale, cairo_image_surface_get_width(kept), cairo_image_surface_get_height(kept));
    if (rects.empty())
        return nullptr;
    cairo_t* cairo = cairo_create(kept);
    for (const PixelRect& r : rects)
        cairo_rectangle(cairo, r.x, r.y, r.width, r.height);
    cairo_clip(cairo);
    cairo_scale(cairo, scale, scale);
    return cairo;
}

std::vector<PixelRect> Renderer::redraw(cairo_surface_t* kept, Window& window, const DamageRegion& damage)
{
    KIT_ASSERT_MAIN_THREAD();
    std::vector<PixelRect> rects;
    cairo_t* cairo = damagedContext(kept, damage, rects);
    if (!cairo)
        return rects;
    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
    drawWindow(cairo, window);
    cairo_destroy(cairo);
    cairo_surface_flush(kept);
    return rects;
}

void Renderer::drawKeptAhead(cairo_surface_t* kept, Window& window, const DamageRegion& damage)
{
    KIT_ASSERT_MAIN_THREAD();
    std::vector<PixelRect> rects;
    if (cairo_t* cairo = damagedContext(kept, damage, rects)) {
        drawView(cairo, window, Pass::KeptPixels);
        cairo_destroy(cairo);
    }
}

Image Renderer::renderWindow(Window& window)
{
    KIT_ASSERT_MAIN_THREAD();
    window.layoutIfNeeded();
    double scale = Screen::main().scale();
    Size size = window.bounds().size;
    int width = static_cast<int>(std::lround(size.width * scale));
    int height = static_cast<int>(std::lround(size.height * scale));
    if (width <= 0 || height <= 0)
        return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    cairo_scale(cairo, scale, scale);
    drawWindow(cairo, window);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    Image image = Image::fromPixels(width, height, cairo_image_surface_get_stride(surface),
        { cairo_image_surface_get_data(surface),
            static_cast<size_t>(cairo_image_surface_get_stride(surface)) * height },
        scale);
    cairo_surface_destroy(surface);
    return image;
}

bool Renderer::snapshot(Window& window, const std::filesystem::path& path)
{
    Image image = renderWindow(window);
    if (image.isEmpty())
        return false;
    return cairo_surface_write_to_png(image.surface(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace kit

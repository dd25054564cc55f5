#include "kit/ui/ActivityIndicatorView.h"

#include "kit/base/Timer.h"
#include "kit/ui/Painter.h"

#include <cairo.h>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace kit {

namespace {

Size sideFor(ActivityIndicatorView::Style style)
{
    return style == ActivityIndicatorView::Style::WhiteLarge ? Size { 37, 37 } : Size { 20, 20 };
}

double lineWidthFor(ActivityIndicatorView::Style style)
{
    return style == ActivityIndicatorView::Style::WhiteLarge ? 3.5 : 2;
}

// The twelve spokes around `center`, the one at `step` the brightest and the ones behind it fading.
void drawSpokes(Painter& painter, Point center, ActivityIndicatorView::Style style, const Color& base, int step,
    int spokes)
{
    double radius = sideFor(style).width / 2;
    double lineWidth = lineWidthFor(style);
    for (int i = 0; i < spokes; ++i) {
        double angle = 2 * M_PI * i / spokes - M_PI / 2;
        int age = (step - i + spokes) % spokes;
        double alpha = 1.0 - 0.75 * age / (spokes - 1);
        Point direction { std::cos(angle), std::sin(angle) };
        Point from = center + direction * (radius * 0.5);
        Point to = center + direction * (radius - lineWidth / 2);
        painter.drawLine(from, to, base.withAlpha(base.alpha() * alpha), lineWidth, true);
    }
}

// Each step of a spinner's look (style, colour, pixels per point) drawn once, in pixels, for every
// spinner of that look: a turning spinner then costs a copy of its square instead of twelve
// antialiased strokes per frame. Main thread only, as all drawing.
class SpinnerLooks {
public:
    using Key = std::tuple<ActivityIndicatorView::Style, double, double, double, double, double, int>;
    struct SurfaceDeleter {
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };

    // The step's pixels, `side` pixels square with the spinner's centre in the middle.
    static cairo_surface_t* look(ActivityIndicatorView::Style style, const Color& color, double scale, int step,
        int spokes, int side)
    {
        static std::map<Key, std::unique_ptr<cairo_surface_t, SurfaceDeleter>> looks;
        // A few colours in use at once at most; a page that keeps changing colour starts over.
        constexpr std::size_t kMostLooks = 8 * 12;
        Key key { style, color.red(), color.green(), color.blue(), color.alpha(), scale, step };
        auto found = looks.find(key);
        if (found != looks.end())
            return found->second.get();
        if (looks.size() >= kMostLooks)
            looks.clear();
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
        cairo_t* cairo = cairo_create(surface);
        cairo_translate(cairo, side / 2.0, side / 2.0);
        cairo_scale(cairo, scale, scale);
        Painter painter(cairo);
        drawSpokes(painter, {}, style, color, step, spokes);
        cairo_destroy(cairo);
        cairo_surface_flush(surface);
        return looks.emplace(key, surface).first->second.get();
    }
};

} // namespace

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::make(Style style)
{
    return std::make_shared<ActivityIndicatorView>(style);
}

ActivityIndicatorView::ActivityIndicatorView(Style style)
    : View({ {}, sideFor(style) })
    , m_style(style)
{
    setUserInteractionEnabled(false);
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView()
{
    if (m_timer)
        m_timer->invalidate();
}

Color ActivityIndicatorView::color() const
{
    if (m_color)
        return *m_color;
    return m_style == Style::Gray ? Color::grayColor() : Color::whiteColor();
}

void ActivityIndicatorView::setColor(std::optional<Color> color)
{
    m_color = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    if (!isAnimating())
        setHidden(hides);
}

void ActivityIndicatorView::startAnimating()
{
    if (m_timer)
        return;
    setHidden(false);
    std::weak_ptr<View> weak = weak_from_this();
    m_timer = Timer::schedule(1.0 / kSpokes, true, [weak](Timer& timer) {
        auto view = std::static_pointer_cast<ActivityIndicatorView>(weak.lock());
        if (!view)
            return timer.invalidate();
        view->m_step = (view->m_step + 1) % kSpokes;
        view->setNeedsDisplay();
    });
}

void ActivityIndicatorView::stopAnimating()
{
    if (!m_timer)
        return;
    m_timer->invalidate();
    m_timer.reset();
    if (m_hidesWhenStopped)
        setHidden(true);
    setNeedsDisplay();
}

Size ActivityIndicatorView::sizeThatFits(Size) const
{
    return sideFor(m_style);
}

void ActivityIndicatorView::draw(Painter& painter)
{
    cairo_t* cairo = painter.cairo();
    cairo_matrix_t m;
    cairo_get_matrix(cairo, &m);
    // A copied look gives the same pixels only where the drawing is neither turned nor stretched.
    bool upright = m.xy == 0 && m.yx == 0 && m.xx == m.yy && m.xx > 0;
    if (!upright)
        return drawSpokes(painter, bounds().center(), m_style, color(), m_step, kSpokes);
    double scale = m.xx;
    // Even, with a pixel to spare around the round caps' antialiasing.
    int side = 2 * static_cast<int>(std::ceil(sideFor(m_style).width * scale / 2 + 1));
    Point center = bounds().center();
    cairo_user_to_device(cairo, &center.x, &center.y);
    cairo_surface_t* look = SpinnerLooks::look(m_style, color(), scale, m_step, kSpokes, side);
    cairo_save(cairo);
    cairo_identity_matrix(cairo);
    cairo_set_source_surface(cairo, look, std::round(center.x - side / 2.0), std::round(center.y - side / 2.0));
    cairo_paint(cairo);
    cairo_restore(cairo);
}

void ActivityIndicatorView::automationProperties(AutomationProperties& properties) const
{
    properties.emplace_back("animating", isAnimating() ? "1" : "0");
}

} // namespace kit

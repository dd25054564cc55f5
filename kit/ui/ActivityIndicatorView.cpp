#include "kit/ui/ActivityIndicatorView.h"

#include "kit/base/Timer.h"
#include "kit/ui/Painter.h"

#include <cmath>

namespace kit {

namespace {

Size sideFor(ActivityIndicatorView::Style style)
{
    return style == ActivityIndicatorView::Style::WhiteLarge ? Size { 37, 37 } : Size { 20, 20 };
}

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
    const Rect& b = bounds();
    Size side = sideFor(m_style);
    double radius = side.width / 2;
    double lineWidth = m_style == Style::WhiteLarge ? 3.5 : 2;
    Color base = color();
    for (int i = 0; i < kSpokes; ++i) {
        double angle = 2 * M_PI * i / kSpokes - M_PI / 2;
        // The spoke at the current step is the brightest; the ones behind it fade.
        int age = (m_step - i + kSpokes) % kSpokes;
        double alpha = 1.0 - 0.75 * age / (kSpokes - 1);
        Point direction { std::cos(angle), std::sin(angle) };
        Point from = b.center() + direction * (radius * 0.5);
        Point to = b.center() + direction * (radius - lineWidth / 2);
        painter.drawLine(from, to, base.withAlpha(base.alpha() * alpha), lineWidth, true);
    }
}

void ActivityIndicatorView::automationProperties(AutomationProperties& properties) const
{
    properties.emplace_back("animating", isAnimating() ? "1" : "0");
}

} // namespace kit

/*
 * Draws a centred row of equal dots and turns a finished tap into a one-page step.
 * setNumberOfPages re-clamps the current page, so the two values stay consistent. Drawing and the
 * tap hit test both place the dots from sizeForNumberOfPages, so they agree.
 */
#include "kit/ui/PageControl.h"

#include "kit/ui/Painter.h"
#include "kit/ui/Touch.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double kDotSide = 7;
constexpr double kDotSpacing = 9;
constexpr double kHeight = 37;

} // namespace

std::shared_ptr<PageControl> PageControl::make(const Rect& frame)
{
    return std::make_shared<PageControl>(frame);
}

PageControl::PageControl(const Rect& frame)
    : Control(frame)
{
}

void PageControl::setNumberOfPages(int pages)
{
    // Negative counts become zero. Setting the current page again pulls it back into the new
    // range: page 4 becomes page 2 when the count drops to 3.
    m_numberOfPages = std::max(0, pages);
    setCurrentPage(m_currentPage);
}

void PageControl::setCurrentPage(int page)
{
    // With no pages the upper bound is max(0, -1) = 0, so the current page stays 0.
    m_currentPage = std::clamp(page, 0, std::max(0, m_numberOfPages - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(const Color& color)
{
    m_pageIndicatorTintColor = color;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& color)
{
    m_currentPageIndicatorTintColor = color;
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages)
{
    if (pages <= 0)
        return { 0, kHeight };
    // Three pages give 3 * 7 + 2 * 9 = 39 points wide; the height is always 37.
    return { pages * kDotSide + (pages - 1) * kDotSpacing, kHeight };
}

Size PageControl::sizeThatFits(Size) const
{
    return sizeForNumberOfPages(m_numberOfPages);
}

void PageControl::endTracking(const Touch& touch)
{
    if (!isTouchInside() || m_numberOfPages < 2)
        return;
    Size row = sizeForNumberOfPages(m_numberOfPages);
    double left = bounds().midX() - row.width / 2;
    // Centre of the current dot. Example: bounds 100 wide, three pages, page 1 gives left = 50 -
    // 19.5 = 30.5 and a dot centre of 30.5 + 16 + 3.5 = 50, so a tap at x 40 goes to page 0.
    double currentDot = left + m_currentPage * (kDotSide + kDotSpacing) + kDotSide / 2;
    int page = m_currentPage + (touch.locationIn(*this).x < currentDot ? -1 : 1);
    page = std::clamp(page, 0, m_numberOfPages - 1);
    // A step past either end clamps back onto the current page, so no value changed is sent.
    if (page == m_currentPage)
        return;
    setCurrentPage(page);
    sendActions(ControlEvent::ValueChanged);
}

void PageControl::draw(Painter& painter)
{
    if (m_numberOfPages == 0 || (m_hidesForSinglePage && m_numberOfPages == 1))
        return;
    Size row = sizeForNumberOfPages(m_numberOfPages);
    const Rect& b = bounds();
    double x = b.midX() - row.width / 2;
    double y = b.midY() - kDotSide / 2;
    for (int page = 0; page < m_numberOfPages; ++page, x += kDotSide + kDotSpacing) {
        const Color& color = page == m_currentPage ? m_currentPageIndicatorTintColor : m_pageIndicatorTintColor;
        painter.fillEllipse({ x, y, kDotSide, kDotSide }, color);
    }
}

void PageControl::automationProperties(AutomationProperties& properties) const
{
    properties.emplace_back("page", std::to_string(m_currentPage));
    properties.emplace_back("pages", std::to_string(m_numberOfPages));
    Control::automationProperties(properties);
}

} // namespace kit

#pragma once

#include "kit/ui/Control.h"

namespace kit {

// A row of dots, one per page, the current one lit. A tap left or right of the current dot
// moves one page that way and sends value changed.
class PageControl : public Control {
public:
    static std::shared_ptr<PageControl> make(const Rect& frame = {});
    explicit PageControl(const Rect& frame = {});

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_currentPage; }
    // Clamped to the pages there are.
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    const Color& pageIndicatorTintColor() const { return m_pageIndicatorTintColor; }
    void setPageIndicatorTintColor(const Color& color);
    const Color& currentPageIndicatorTintColor() const { return m_currentPageIndicatorTintColor; }
    void setCurrentPageIndicatorTintColor(const Color& color);

    static Size sizeForNumberOfPages(int pages);
    Size sizeThatFits(Size size) const override;
    void automationProperties(AutomationProperties& properties) const override;

protected:
    void endTracking(const Touch& touch) override;
    void draw(Painter& painter) override;

private:
    int m_numberOfPages { 0 };
    int m_currentPage { 0 };
    bool m_hidesForSinglePage { false };
    Color m_pageIndicatorTintColor { Color::grayLevel(1, 0.2) };
    Color m_currentPageIndicatorTintColor { Color::whiteColor() };
};

} // namespace kit

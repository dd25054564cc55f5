/*
 * Holds a multi-line label inside a scroll view. Setting text requests a layout, and the layout
 * sizes the label to its text and the scrolling area to the label.
 */
#include "src/playback/IntroductionTextView.h"

#include "src/widgets/ShellColors.h"

std::shared_ptr<IntroductionTextView> IntroductionTextView::make(const kit::Rect& frame)
{
    return std::make_shared<IntroductionTextView>(frame);
}

IntroductionTextView::IntroductionTextView(const kit::Rect& frame)
    : kit::ScrollView(frame)
    , m_label(kit::Label::make())
{
    setBackgroundColor(ShellColors::pageBackground());
    m_label->setFont(kit::Font::system(16));
    m_label->setTextColor(kit::Color::rgb(100, 100, 100));
    m_label->setNumberOfLines(0);
    addSubview(m_label);
}

void IntroductionTextView::setText(std::string text)
{
    m_label->setText(std::move(text));
    // The label's height depends on the text, so layout must run again to resize both the label
    // and the content size.
    setNeedsLayout();
}

void IntroductionTextView::layoutSubviews()
{
    kit::ScrollView::layoutSubviews();
    const double width = bounds().size.width - 2 * kMargin;
    // The 1e6 height leaves the label's height effectively unbounded, so it fits all of its lines
    // at the fixed width.
    const kit::Size fitted = m_label->sizeThatFits({ width, 1e6 });
    m_label->setFrame({ kMargin, kMargin, width, fitted.height });
    // The content height is the label plus a 5-point margin above and below. For example, a
    // 300-point label gives 310, which scrolls only when the view is shorter than that.
    setContentSize({ bounds().size.width, fitted.height + 2 * kMargin });
}

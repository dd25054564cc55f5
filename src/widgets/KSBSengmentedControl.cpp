/*
 * Builds a sideways-scrolling row of title buttons with an underline, all inside one scroll view
 * that is the control's only subview. The constructor merges the given colours over the defaults,
 * sizes the segments, then adds buttons, optional separators and the underline in that order, so
 * the underline draws above the buttons. A tap or changeSegmentedControlWithIndex funnels into
 * segmentedControlChange. That method reselects by identity in m_array4Btn, moves the underline
 * (after a scroll for five or more segments) and tells the weakly held delegate. The order of
 * m_array4Btn is the segment index everywhere.
 */
#include "src/widgets/KSBSengmentedControl.h"

#include "kit/ui/AlertView.h"
#include "src/widgets/ShellColors.h"

#include <algorithm>

namespace {

// Tags are set from this, but segmentedControlChange finds the index by position in m_array4Btn,
// not by tag.
constexpr int kFirstTag = 1000;
// The underline sits 36 points down in the 40-point row, 4 high, inset 5 points on each side of
// its segment.
constexpr double kUnderlineInset = 5;
constexpr double kUnderlineY = 36;
constexpr double kUnderlineHeight = 4;

} // namespace

std::vector<kit::Color> KSBSengmentedControl::defaultColors()
{
    // Order is background, border, title, underline; the constructor indexes palette 0 to 3 by
    // this order.
    return { kit::Color::rgb(243, 243, 243), kit::Color::rgb(230, 230, 230), kit::Color::rgb(153, 153, 153),
        ShellColors::accent() };
}

std::shared_ptr<KSBSengmentedControl> KSBSengmentedControl::make(double originX, double originY, double width,
    const std::vector<std::string>& titles, double titleFont, bool isSegmentation, double btnWidth,
    const std::vector<kit::Color>& colors, std::weak_ptr<KSBSengmentedControlDelegate> delegate)
{
    return std::make_shared<KSBSengmentedControl>(originX, originY, width, titles, titleFont, isSegmentation, btnWidth,
        colors, std::move(delegate));
}

KSBSengmentedControl::KSBSengmentedControl(double originX, double originY, double width,
    const std::vector<std::string>& titles, double titleFont, bool isSegmentation, double btnWidth,
    const std::vector<kit::Color>& colors, std::weak_ptr<KSBSengmentedControlDelegate> delegate)
    : View({ originX, originY, width, kHeight })
    , m_btnWidth(btnWidth)
    , m_delegate(std::move(delegate))
{
    auto palette = defaultColors();
    // Only the first four given colours count; e.g. two colours replace background and border and
    // leave title and underline at the defaults, and entries past four are ignored.
    std::copy_n(colors.begin(), std::min(colors.size(), palette.size()), palette.begin());
    const auto& background = palette[0];
    setBackgroundColor(background);
    setClipsToBounds(true);
    layer().setBorderWidth(1);
    layer().setBorderColor(palette[1]);
    setUserInteractionEnabled(true);

    // Without titles there is no segment to divide the width by; the (hidden) underline then takes
    // the width a single segment would have.
    size_t count = titles.size();
    // E.g. width 320, btnWidth 60: 4 titles give 80 per segment; 8 titles give 40, below 60, so
    // each is 60 and the row is 480 wide and scrolls.
    double segmentWidth = std::max(count ? width / static_cast<double>(count) : width, btnWidth);

    m_scrollView = kit::ScrollView::make(bounds());
    m_scrollView->setBackgroundColor(background);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    // Content is exactly as wide as the segments; when that fits the bounds the row does not
    // scroll.
    m_scrollView->setContentSize({ segmentWidth * static_cast<double>(count), kHeight });
    buildSegments(titles, segmentWidth, titleFont, palette[2]);
    if (isSegmentation)
        buildSeparators(count, segmentWidth);
    m_bottomLineView = View::make(
        { kUnderlineInset, kUnderlineY, segmentWidth - 2 * kUnderlineInset, kUnderlineHeight });
    m_bottomLineView->setBackgroundColor(palette[3]);
    // Fewer than two segments leave nothing to choose between, so no underline shows.
    m_bottomLineView->setHidden(count < 2);
    // Added after the buttons so it draws over them.
    m_scrollView->addSubview(m_bottomLineView);
    addSubview(m_scrollView);
}

void KSBSengmentedControl::buildSegments(const std::vector<std::string>& titles, double segmentWidth, double titleFont,
    const kit::Color& titleColor)
{
    for (size_t i = 0; i < titles.size(); ++i) {
        auto button = kit::Button::make(kit::Button::Type::Custom,
            { segmentWidth * static_cast<double>(i), 0, segmentWidth, kHeight });
        button->setTitle(titles[i]);
        button->setTitleColor(titleColor);
        button->titleLabel()->setFont(kit::Font::system(titleFont));
        button->setTag(kFirstTag + static_cast<int>(i));
        // Segment 0 starts selected without the delegate being told.
        button->setSelected(i == 0);
        // The button reaches its control through the scroll view, so the action holds no pointer
        // that could outlive the control.
        button->addAction(kit::ControlEvent::TouchUpInside, [](kit::Control& tapped) {
            // Button, then scroll view, then control; a button moved elsewhere finds no control
            // and its tap does nothing.
            auto row = tapped.superview();
            auto control = std::dynamic_pointer_cast<KSBSengmentedControl>(row ? row->superview() : nullptr);
            if (control)
                control->segmentedControlChange(static_cast<kit::Button&>(tapped));
        });
        m_scrollView->addSubview(button);
        // The push order here is the segment index every other method uses.
        m_array4Btn.push_back(std::move(button));
    }
}

void KSBSengmentedControl::buildSeparators(size_t count, double segmentWidth)
{
    for (size_t i = 1; i < count; ++i) {
        // A 1-point line just left of each inner boundary, from 20/3 to 100/3 points down, so
        // centred in the 40-point row; none at either end.
        auto line = View::make({ segmentWidth * static_cast<double>(i) - 1, 20.0 / 3, 1, 80.0 / 3 });
        line->setBackgroundColor(kit::Color::rgb(204, 204, 204));
        m_scrollView->addSubview(line);
    }
}

std::optional<int> KSBSengmentedControl::selectedIndex() const
{
    // The first selected button wins; segmentedControlChange leaves only the tapped one selected.
    auto it = std::find_if(m_array4Btn.begin(), m_array4Btn.end(), [](const auto& b) { return b->isSelected(); });
    if (it == m_array4Btn.end())
        return std::nullopt;
    return static_cast<int>(it - m_array4Btn.begin());
}

void KSBSengmentedControl::changeSegmentedControlWithIndex(int index)
{
    // E.g. with 3 segments, 3 or -1 raises the alert and leaves the selection and delegate
    // untouched.
    if (index < 0 || static_cast<size_t>(index) >= m_array4Btn.size()) {
        showIndexAlert();
        return;
    }
    segmentedControlChange(*m_array4Btn[static_cast<size_t>(index)]);
}

void KSBSengmentedControl::segmentedControlChange(kit::Button& btn)
{
    // Matched by address, so a button from another control returns here with nothing changed.
    auto tapped = std::find_if(m_array4Btn.begin(), m_array4Btn.end(), [&](const auto& b) { return b.get() == &btn; });
    if (tapped == m_array4Btn.end())
        return;
    int k = static_cast<int>(tapped - m_array4Btn.begin()); // the button's tag less 1000
    // The button's left edge in content coordinates drives both the underline's target and the
    // scroll offset.
    double x = btn.frame().x();
    for (auto& button : m_array4Btn)
        button->setSelected(button.get() == &btn);

    auto target = m_bottomLineView->frame();
    // Only x moves; the underline keeps the width, height and y it was built with.
    target.origin.x = x + kUnderlineInset;
    // Under five segments the underline slides at once; e.g. a three-segment row never scrolls.
    if (m_array4Btn.size() < static_cast<size_t>(kScrollingCount)) {
        slideUnderline(target);
    } else {
        // The underline follows when the scroll ends, finished or taken over.
        m_scrollView->animateContentOffset({ scrollOffsetFor(k, x), 0 }, kScrollDuration,
            [weak = weak_from_this(), target](bool) {
                // The completion holds the control weakly, so a control gone before the scroll
                // ends is not kept alive and its underline never moves.
                if (auto self = weak.lock())
                    static_cast<KSBSengmentedControl&>(*self).slideUnderline(target);
            });
    }

    // The delegate hears at once, even when the segment was already selected.
    if (auto delegate = m_delegate.lock())
        delegate->hySegmentedControlSelectAtIndex(k, *this);
}

// Keeps the chosen segment about one and a half segments from the left edge, the first two and
// the last two excepted; the offset is used as it is, even past the end of the row.
double KSBSengmentedControl::scrollOffsetFor(int k, double buttonX) const
{
    // E.g. 8 segments of width btnWidth 60: k 0 and 1 give 0; k 2 to 5 give x − 90 (k 3 at x 180
    // gives 90); k 6 and 7 give (8 − 4) × 60 = 240.
    int count = static_cast<int>(m_array4Btn.size());
    if (k <= 1)
        return 0;
    if (k <= count - 3)
        return buttonX - 1.5 * m_btnWidth;
    return (count - 4) * m_btnWidth;
}

void KSBSengmentedControl::slideUnderline(kit::Rect target)
{
    // Animates from wherever the underline is now, over kSlideDuration.
    View::animate(kSlideDuration, [&] { m_bottomLineView->setFrame(target); });
}

void KSBSengmentedControl::showIndexAlert()
{
    // Shown only by the index check; the row itself is not touched.
    kit::AlertView::make("提示", "index 超出范围", "ok")->show();
}

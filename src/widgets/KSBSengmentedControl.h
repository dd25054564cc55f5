#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "src/widgets/KSBSengmentedControlDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A 40-point row of title buttons that scrolls sideways, with an underline that slides under the
// selected one: the filters of a category page and the episode-range and tab switches of the play
// page. Segment 0 starts selected. Button i carries the tag 1000 + i.
class KSBSengmentedControl : public kit::View {
public:
    // Background, border, title and underline, in that order; missing entries take the defaults.
    static std::vector<kit::Color> defaultColors();

    // Each segment is width ÷ the number of titles wide, or `btnWidth` when that is larger.
    static std::shared_ptr<KSBSengmentedControl> make(double originX, double originY, double width,
        const std::vector<std::string>& titles, double titleFont, bool isSegmentation, double btnWidth,
        const std::vector<kit::Color>& colors, std::weak_ptr<KSBSengmentedControlDelegate> delegate);
    KSBSengmentedControl(double originX, double originY, double width, const std::vector<std::string>& titles,
        double titleFont, bool isSegmentation, double btnWidth, const std::vector<kit::Color>& colors,
        std::weak_ptr<KSBSengmentedControlDelegate> delegate);

    double btnWidth() const { return m_btnWidth; }
    std::shared_ptr<KSBSengmentedControlDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<KSBSengmentedControlDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<kit::ScrollView>& scrollView() const { return m_scrollView; }
    const std::vector<std::shared_ptr<kit::Button>>& array4Btn() const { return m_array4Btn; }
    const std::shared_ptr<kit::View>& bottomLineView() const { return m_bottomLineView; }
    // The selected segment's index; nothing when there are no segments.
    std::optional<int> selectedIndex() const;

    // Selects a segment from code, exactly as a tap on it would. An index out of range changes
    // nothing and tells the user so in an alert.
    void changeSegmentedControlWithIndex(int index);
    // What a tap on a segment button does: select it, scroll the row and slide the underline,
    // and tell the delegate at once (before the animations end).
    void segmentedControlChange(kit::Button& btn);

    static constexpr double kHeight = 40;
    static constexpr double kScrollDuration = 0.3;
    static constexpr double kSlideDuration = 0.2;
    // Rows of this many segments or more scroll to keep the chosen one in view.
    static constexpr int kScrollingCount = 5;

private:
    void buildSegments(const std::vector<std::string>& titles, double segmentWidth, double titleFont,
        const kit::Color& titleColor);
    void buildSeparators(size_t count, double segmentWidth);
    // Where the row scrolls for segment k (not limited to the scrollable range).
    double scrollOffsetFor(int k, double buttonX) const;
    void slideUnderline(kit::Rect target);
    void showIndexAlert();

    double m_btnWidth { 0 };
    std::weak_ptr<KSBSengmentedControlDelegate> m_delegate;
    std::shared_ptr<kit::ScrollView> m_scrollView;
    std::vector<std::shared_ptr<kit::Button>> m_array4Btn;
    std::shared_ptr<kit::View> m_bottomLineView;
};

#pragma once

namespace kit {
class Button;
}
class KSBpromptsView;

// The page told when the prompt bar's title is tapped.
class KSBpromptsViewDelegate {
public:
    virtual ~KSBpromptsViewDelegate() = default;

    // The bar and its button. (Named with both parts: the first alone would be the bar's class name.)
    virtual void KSBpromptsViewBtnClick(KSBpromptsView& view, kit::Button& btn) = 0;
};

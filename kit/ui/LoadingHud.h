#pragma once

#include "kit/ui/View.h"

#include <memory>
#include <vector>

namespace kit {

class ActivityIndicatorView;

// A loading indicator over the whole of a view: a spinning wheel in a rounded dark box, over a
// clear layer that keeps touches from the view beneath. Indicators stack per view: each show
// adds one, each hide takes away the most recent one still there.
class LoadingHud : public View {
public:
    // A new indicator over `view`, faded in when animated.
    static std::shared_ptr<LoadingHud> show(View& view, bool animated = true);
    // Fades out (or takes away at once) the most recent indicator on `view`; false when there is
    // none.
    static bool hide(View& view, bool animated = true);
    // The indicators on `view` that are not on their way out, oldest first.
    static std::vector<std::shared_ptr<LoadingHud>> indicatorsOn(const View& view);

    LoadingHud();

    bool isHiding() const { return m_hiding; }

    static constexpr double kBoxSize = 80;
    static constexpr double kCornerRadius = 10;
    static constexpr double kAnimationDuration = 0.3;

protected:
    void layoutSubviews() override;

private:
    void dismiss(bool animated);

    std::shared_ptr<View> m_box;
    std::shared_ptr<ActivityIndicatorView> m_spinner;
    bool m_hiding { false };
};

} // namespace kit

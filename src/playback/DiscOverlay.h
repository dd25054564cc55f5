#pragma once

#include "kit/ui/View.h"

#include <memory>

// What the buffering ring and the gesture panel share: a zero-sized, non-clipping overlay at
// its host's origin carrying a dark 90-point disc centred a little above the host's middle.
class DiscOverlay : public kit::View {
public:
    // The view it was placed on; empty once the host is gone.
    std::shared_ptr<kit::View> originalView() const { return m_originalView.lock(); }
    const std::shared_ptr<kit::View>& borderView() const { return m_borderView; }

    static constexpr double kDiscSize = 90;
    static constexpr double kDiscAlpha = 0.65;

protected:
    DiscOverlay();
    // Puts the overlay onto `host` and centres the disc on it.
    void placeOn(kit::View& host);
    // Centres the disc on `host` again.
    void centreOn(const kit::View& host);

private:
    std::weak_ptr<kit::View> m_originalView;
    std::shared_ptr<kit::View> m_borderView;
};

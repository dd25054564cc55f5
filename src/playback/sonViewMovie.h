#pragma once

#include "kit/ui/Label.h"
#include "src/playback/DiscOverlay.h"

#include <memory>

namespace kit {
class CircularProgressView;
}

// The buffering ring: a dark disc over the middle of a host view holding a white ring with the
// percentage in its centre. The overlay itself is a zero-sized, non-clipping view at the host's
// origin. At most one is current at a time, kept by the class; the player view and the live
// player view show, fill and remove it through the class-level operations. Main thread only.
//
// Each overlay goes away on its own: showing a new ring fades the old one out and takes it off
// its host for good, and a removal only ever empties the class's slot while the slot still holds
// the overlay being removed, so a ring shown during an earlier ring's fade stays up.
class sonViewMovie : public DiscOverlay {
public:
    // A new current overlay on `host`, empty and reading "1%"; the one current before fades out.
    static std::shared_ptr<sonViewMovie> showActivityWithProgressFolat(kit::View& host);
    // The current overlay's ring progress, 0 to 1; nothing when there is none.
    static void setProgressFloat(double progress);
    // Takes the current overlay off its host at once and empties the slot; nothing when there is
    // none.
    static void removeView();
    // Centres the current overlay's disc on `host` again (after a layout); nothing when there is
    // none.
    static void viewTZ(kit::View& host);
    // The current overlay, if any.
    static std::shared_ptr<sonViewMovie> current();

    // One overlay on `host`, not made current (showActivityWithProgressFolat does that).
    static std::shared_ptr<sonViewMovie> make(kit::View& host);
    sonViewMovie();

    const std::shared_ptr<kit::CircularProgressView>& progressView() const { return m_progressView; }
    // The percentage in the ring's centre.
    const std::shared_ptr<kit::Label>& percentLabel() const { return m_percentLabel; }

    static constexpr double kRingSize = 50;
    // The platform's default animation duration.
    static constexpr double kRemovalDuration = 0.2;

private:
    void centreRingOn();
    // Shrinks the disc and fades the overlay out, then takes this overlay off its host.
    void startRemovalAnimation();
    void takeOff();

    std::shared_ptr<kit::CircularProgressView> m_progressView;
    std::shared_ptr<kit::Label> m_percentLabel;
};

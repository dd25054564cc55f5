#pragma once

#include "kit/ui/Geometry.h"
#include "kit/ui/Orientation.h"

#include <functional>
#include <memory>

namespace kit {
class View;
}
class KSBplayVideoView;

// The play page's turns between portrait (the player over the top two fifths) and full-screen
// landscape, and the full-screen button's sound switch, which in landscape mutes and restores the
// application volume. The page shows and hides its own views around the player. Owned by the page;
// main thread only.
class PlayFullScreen {
public:
    // Gives the landscape banner for the player's banner holder of this size.
    using BannerForHolder = std::function<std::shared_ptr<kit::View>(kit::Size holder)>;

    // The page is in landscape when the player shows its title.
    static bool isLandscape(const KSBplayVideoView& view);
    // Hands the drawer's rotations to `handler`; the drawer keeps it after the page has gone.
    static void followDrawerRotation(std::function<void(kit::InterfaceOrientation)> handler);

    // The player over the whole screen with the landscape banner in its holder, the status bar and
    // the holder following the player's bars.
    void toLandscape(KSBplayVideoView& view, const BannerForHolder& banner) const;
    // The player over the top two fifths, the status bar shown.
    void toPortrait(KSBplayVideoView& view) const;
    // The full-screen button in landscape: mutes, keeping the volume, or restores a kept one.
    void switchSound(KSBplayVideoView& view);
    // One step of a vertical pan's volume change (down lowers it); in landscape the button shows
    // whether there is sound, and reaching 0 keeps 0 as the volume to restore.
    void stepVolume(KSBplayVideoView& view, double velocityY);

    double volumeBefore() const { return m_volumeBefore; }

private:
    double m_volumeBefore { 0 };
};

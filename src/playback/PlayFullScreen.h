#pragma once

#include "kit/ui/Geometry.h"
#include "kit/ui/Orientation.h"

#include <functional>
#include <memory>

namespace kit {
class View;
}
class KSBplayVideoView;
class PlayDownloadPicker;
class PlayEpisodeList;
class PlayLandscapeList;
class PlayPortraitLayout;

// The play page's turns between portrait (the player over the top two fifths, the portrait views
// below it) and full-screen landscape (the player alone). Owned by the page, told of
// the views it shows and hides around the player (its fellow collaborators); main thread only.
class PlayFullScreen {
public:
    // What stands around the player.
    struct Around {
        PlayPortraitLayout& portrait;
        PlayEpisodeList& episodes;
        PlayDownloadPicker& downloads;
        PlayLandscapeList& list;
    };

    // Gives the landscape banner for the player's banner holder of this size.
    using BannerForHolder = std::function<std::shared_ptr<kit::View>(kit::Size holder)>;

    // The page is in landscape when the player shows its title.
    static bool isLandscape(const KSBplayVideoView& view);
    // Hands the drawer's rotations to `handler`; the drawer keeps it after the page has gone.
    static void followDrawerRotation(std::function<void(kit::InterfaceOrientation)> handler);

    explicit PlayFullScreen(Around around);

    // Turns the page to `orientation`: landscape (the download picker goes at once) or portrait
    // (upside down included); the landscape list closes either way. Sets absolute states only, so
    // two turns for one rotation end alike.
    void turn(kit::InterfaceOrientation orientation, KSBplayVideoView& view, const BannerForHolder& banner);
    // The player over the whole screen with the landscape banner in its holder, the status bar and
    // the holder following the player's bars; the portrait views hidden.
    void toLandscape(KSBplayVideoView& view, const BannerForHolder& banner);
    // The player over the top two fifths, the status bar and the portrait views shown.
    void toPortrait(KSBplayVideoView& view);

private:
    Around m_around;
};

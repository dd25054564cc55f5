/*
 * Moves the page between the full-screen landscape player and the portrait layout. turn picks the
 * direction from the orientation. toLandscape and toPortrait set the player's frame, its
 * full-screen button image and the status bar, and hide or show the portrait views. The views
 * around the player are held by reference in Around, so they must outlive this object.
 */
#include "src/playback/PlayFullScreen.h"

#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/playback/PlayDownloadPicker.h"
#include "src/playback/PlayEpisodeList.h"
#include "src/playback/PlayLandscapeList.h"
#include "src/playback/PlayPortraitLayout.h"
#include "src/widgets/AppShell.h"

#include <vector>

namespace {

kit::Application& application()
{
    return kit::Application::shared();
}

void setFullScreenImage(KSBplayVideoView& view, const char* name)
{
    view.btnFullScreen()->setImage(kit::Image::named(name));
}

} // namespace

PlayFullScreen::PlayFullScreen(Around around)
    : m_around(around)
{
}

bool PlayFullScreen::isLandscape(const KSBplayVideoView& view)
{
    // Relies on the player's title label being shown only in landscape.
    return !view.name()->isHidden();
}

void PlayFullScreen::followDrawerRotation(std::function<void(kit::InterfaceOrientation)> handler)
{
    auto shell = AppShell::shared();
    // Without the shell no handler is installed, and rotations reach no one.
    if (!shell)
        return;
    shell->setRotationHandler(
        [handler = std::move(handler)](kit::InterfaceOrientation orientation, double) { handler(orientation); });
}

void PlayFullScreen::turn(kit::InterfaceOrientation orientation, KSBplayVideoView& view, const BannerForHolder& banner)
{
    if (kit::isLandscape(orientation)) {
        m_around.downloads.close();
        toLandscape(view, banner);
    } else {
        toPortrait(view);
    }
    m_around.list.close();
}

void PlayFullScreen::toLandscape(KSBplayVideoView& view, const BannerForHolder& banner)
{
    const kit::Rect screen = kit::Screen::main().bounds();
    // The image follows the app's volume at the moment of the turn; a volume of 0 picks the muted
    // one.
    setFullScreenImage(view, application().volume() > 0 ? "全屏播放-有声" : "全屏播放-静音");
    application().setStatusBarHidden(view.backandshare()->isHidden());
    view.setFrame({ 0, 0, screen.size.width, screen.size.height });

    const auto& holder = view.adViewBanner();
    auto landscapeBanner = banner(holder->bounds().size);
    // Iterates over a copy, because each removeFromSuperview changes the holder's own list of
    // subviews.
    for (auto subview : std::vector(holder->subviews()))
        subview->removeFromSuperview();
    holder->addSubview(landscapeBanner);

    view.HorizontalView();
    // The banner holder is hidden exactly when the operation bar is hidden.
    holder->setHidden(view.operationView()->isHidden());
    m_around.portrait.setHidden(true);
}

void PlayFullScreen::toPortrait(KSBplayVideoView& view)
{
    const kit::Rect screen = kit::Screen::main().bounds();
    setFullScreenImage(view, "影片-全屏播放");
    application().setStatusBarHidden(false);
    // The height is two fifths of the screen, for example 844 gives 337.6.
    view.setFrame({ 0, 0, screen.size.width, screen.size.height * 2 / 5 });
    view.PortraitView();
    m_around.portrait.setHidden(false);
    // The episode table is reloaded as the portrait views come back.
    m_around.episodes.reload();
}

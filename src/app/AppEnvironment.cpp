#include "src/app/AppEnvironment.h"

#include "kit/media/MediaPlayer.h"
#include "kit/net/UrlOpener.h"
#include "kit/ui/Application.h"
#include "src/widgets/KSBBaseViewController.h"

void AppEnvironment::connect(kit::Application& application, bool headless)
{
    if (headless)
        kit::UrlOpener::setLauncher([](const std::vector<std::string>&) { return true; });
    application.setURLOpener([](const std::string& url) { return kit::UrlOpener::open(url); });
    // A link of a web page leaves the app the same way as an address the app opens itself.
    kit::UrlOpener::onWillOpen = [](const std::string&) { kit::Application::shared().enterBackground(); };
    // Nothing came up in its place: the app is in front again, and says why nothing opened.
    kit::UrlOpener::onCouldNotOpen = [](const std::string&, kit::UrlOpener::Failure) {
        kit::Application::shared().enterForeground();
        KSBBaseViewController::showError(kCannotOpenLinkText);
    };
    application.onVolumeChanged = [](double volume) { kit::MediaPlayer::setGlobalGain(volume); };
}

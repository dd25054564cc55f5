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
    // Nothing came up: the app never left (it goes to the background only for a browser that has
    // the address), so it stays as it was, and says why nothing opened.
    kit::UrlOpener::onCouldNotOpen = [](const std::string&, kit::UrlOpener::Failure) {
        KSBBaseViewController::showError(kCannotOpenLinkText);
    };
    application.onVolumeChanged = [](double volume) { kit::MediaPlayer::setGlobalGain(volume); };
}

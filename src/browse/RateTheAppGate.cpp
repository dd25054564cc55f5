/*
 * Chooses and pushes the page a tapped video opens. decide reads the video's share mark and the
 * stored rating settings, and open acts on that choice through the app shell. openDirectly pushes
 * the play page with no gate.
 */
#include "src/browse/RateTheAppGate.h"

#include "kit/base/UserDefaults.h"
#include "kit/ui/NavigationController.h"
#include "src/store/AppDefaults.h"
#include "src/widgets/AppShell.h"
#include "src/widgets/KSBBaseViewController.h"

RateTheAppGate::Opened RateTheAppGate::decide(const KSBVideoInfoModel& video)
{
    const std::string share = video.Share().decimalText();
    if (share.empty() || share == "0")
        return Opened::PlayPage;
    // Any share mark other than empty, "0" or "1" opens nothing at all; "2", for example.
    if (share != "1")
        return Opened::Nothing;
    // Without a stored rating address the gate stays open and the play page shows.
    if (KSBBaseViewController::stringIsNullOrEmpty(kit::UserDefaults::standard().value(DefaultsKey::CommentUrl)))
        return Opened::PlayPage;
    return AppDefaults::isEvaluation() == "0" ? Opened::RatePage : Opened::PlayPage;
}

RateTheAppGate::Opened RateTheAppGate::open(const std::shared_ptr<KSBVideoInfoModel>& video,
    const std::shared_ptr<kit::ViewController>& opener)
{
    auto navigation = opener ? opener->navigationController() : nullptr;
    // This is checked before decide, so a missing navigation controller reports Nothing without
    // reading any settings.
    if (!video || !navigation)
        return Opened::Nothing;
    const Opened opened = decide(*video);
    if (opened == Opened::PlayPage) {
        openDirectly(video, opener);
    } else if (opened == Opened::RatePage) {
        if (auto shell = AppShell::shared())
            shell->openRatePage(video, opener);
    }
    return opened;
}

bool RateTheAppGate::openDirectly(const std::shared_ptr<KSBVideoInfoModel>& video,
    const std::shared_ptr<kit::ViewController>& opener)
{
    auto navigation = opener ? opener->navigationController() : nullptr;
    auto shell = AppShell::shared();
    // The shell is required as well, since it is what builds and pushes the play page.
    if (!video || !navigation || !shell)
        return false;
    shell->openPlayPage(video, opener);
    return true;
}

// Leaving the play page (the back button, the departure, where it returns to and the rating prompt
// that may stand before it), the page's places in the application delegate, and its ad slots.

#include "src/playback/PlayViewController.h"

#include "kit/base/Timer.h"
#include "kit/media/MediaPlayer.h"
#include "kit/services/AdInterstitial.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "src/app/AppDelegate.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/widgets/WeakCall.h"

void PlayViewController::registerInBackSlot()
{
    if (auto app = AppDelegate::shared())
        app->setKBackAppDelegate(std::weak_ptr<KSBBacktoApplicationsDelegate>(sharedFrom(this)));
}

void PlayViewController::installRotationHandler()
{
    // The drawer keeps the handler after this page has gone; it must not keep the page.
    std::weak_ptr<PlayViewController> weakPage = sharedFrom(this);
    PlayFullScreen::followDrawerRotation([weakPage](kit::InterfaceOrientation orientation) {
        if (auto page = weakPage.lock())
            page->rotationBody(orientation);
    });
}

void PlayViewController::KSBplayVideoViewWithbackClick(KSBplayVideoView&, kit::View&)
{
    if (!isLandscapeMode()) {
        departure(true);
        return;
    }
    shuping();
    layOutPortrait();
    if (m_isFromOffLine)
        departure(false);
}

void PlayViewController::departure(bool mayReturnToOpener)
{
    if (m_departed)
        return;
    m_ads.cancelInterstitial();
    m_currentTimeNumber = m_controls->position(m_playView.get());
    recordHistoryToFile();
    m_departed = true;
    m_playView->setRelease();
    if (m_timer)
        m_timer->invalidate();

    switch (PlayRatingPrompt::wayOut(mayReturnToOpener, m_isEvaluation)) {
    case PlayRatingPrompt::WayOut::ToOpener: {
        auto navigation = navigationController();
        if (auto opener = classController(); navigation && opener)
            navigation->popToViewController(*opener, true);
        break;
    }
    case PlayRatingPrompt::WayOut::Back:
        popPage(true);
        break;
    case PlayRatingPrompt::WayOut::AskFirst:
        m_rating.show(std::weak_ptr<kit::AlertViewDelegate>(sharedFrom(this)));
        break;
    }
}

void PlayViewController::popPage(bool animated)
{
    if (auto navigation = navigationController())
        navigation->popViewController(animated);
}

void PlayViewController::alertViewClickedButtonAtIndex(kit::AlertView&, int index)
{
    if (auto animated = PlayRatingPrompt::answer(index, m_isFromOffLine))
        popPage(*animated);
}

void PlayViewController::AdviewInstertView()
{
    if (m_playView)
        m_playView->btnBack()->setUserInteractionEnabled(false);
    // The delayed steps keep the page until they have run.
    auto page = sharedFrom(this);
    m_ads.scheduleInterstitial(std::weak_ptr<kit::AdInterstitialDelegate>(page), [page] { page->delayMethod(); });
}

void PlayViewController::delayMethod()
{
    // The departure has cancelled the interstitial; none comes up over the page returned to.
    if (m_departed)
        return;
    auto page = sharedFrom(this);
    m_ads.showInterstitial([page] { page->expiration(); });
}

void PlayViewController::expiration()
{
    enableBackButton();
}

void PlayViewController::enableBackButton()
{
    if (m_playView)
        m_playView->btnBack()->setUserInteractionEnabled(true);
}

std::shared_ptr<kit::ViewController> PlayViewController::viewControllerForPresentingAds()
{
    return shared_from_this();
}

void PlayViewController::adBannerDidDeleteAd(kit::AdBannerView&)
{
    m_portrait.setBannerShown(false);
}

void PlayViewController::adInterstitialWillPresent(kit::AdInterstitial&)
{
    if (m_playView && !m_playView->adViewBanner()->isHidden())
        m_playView->adViewBanner()->setHidden(true);
    m_portrait.setBannerShown(false);
}

bool PlayViewController::adInterstitialDidExpire(kit::AdInterstitial&)
{
    enableBackButton();
    return false;
}

void PlayViewController::adInterstitialDidDismiss(kit::AdInterstitial& ad)
{
    enableBackButton();
    m_portrait.setBannerShown(true);
    ad.cancel();
    if (!m_playView)
        return;
    const bool portrait = !isLandscapeMode();
    if (portrait)
        shuping();
    else
        hengping();
    m_playView->adViewBanner()->setHidden(portrait || m_playView->operationView()->isHidden());
}

// Leaving the play page (the back button, the departure, where it returns to and the rating prompt
// that may stand before it), the page's places in the application delegate, and its ad slots.

#include "src/playback/PlayViewController.h"

#include "kit/base/Timer.h"
#include "kit/base/UserDefaults.h"
#include "kit/media/MediaPlayer.h"
#include "kit/services/AdInterstitial.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "src/app/AppDelegate.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/store/AppDefaults.h"

namespace {


enum RatingAnswer { GoRate = 0, NeverAgain = 1, Refuse = 2 };

} // namespace

void PlayViewController::registerInBackSlot()
{
    if (auto app = AppDelegate::shared())
        app->setKBackAppDelegate(std::weak_ptr<KSBBacktoApplicationsDelegate>(self()));
}

void PlayViewController::installRotationHandler()
{
    // The drawer keeps the handler after this page has gone; it must not keep the page.
    std::weak_ptr<PlayViewController> weakPage = self();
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

    if (mayReturnToOpener && m_isEvaluation) {
        auto navigation = navigationController();
        if (auto opener = classController(); navigation && opener)
            navigation->popToViewController(*opener, true);
        return;
    }
    if (stringIsNullOrEmpty(kit::UserDefaults::standard().value(DefaultsKey::CommentUrl))) {
        popPage(true);
        return;
    }
    if (AppDefaults::isEvaluation() == "0")
        showRatingAlert();
    else
        popPage(true);
}

void PlayViewController::popPage(bool animated)
{
    if (auto navigation = navigationController())
        navigation->popViewController(animated);
}

void PlayViewController::showRatingAlert()
{
    m_ratingAlert = kit::AlertView::make("提示", "您的鼓励就是我们的动力，给点评价吧！我们一定会做的更好的！", "去评价",
        { "不再提醒", "残忍拒绝" });
    m_ratingAlert->setDelegate(std::weak_ptr<kit::AlertViewDelegate>(self()));
    m_ratingAlert->show();
}

void PlayViewController::alertViewClickedButtonAtIndex(kit::AlertView&, int index)
{
    switch (index) {
    case GoRate:
        // The rating page opens outside the app, through kit's URL opener only; "isEvaluation" stays
        // "0", so the next departure asks again.
        kit::Application::shared().openURL(kit::UserDefaults::standard().stringValue(DefaultsKey::CommentUrl));
        popPage(m_isFromOffLine);
        break;
    case NeverAgain:
        AppDefaults::setIsEvaluation(true);
        popPage(true);
        break;
    case Refuse:
        popPage(true);
        break;
    default:
        break;
    }
}

void PlayViewController::AdviewInstertView()
{
    if (m_playView)
        m_playView->btnBack()->setUserInteractionEnabled(false);
    // The delayed steps keep the page until they have run.
    auto page = self();
    m_ads.scheduleInterstitial(std::weak_ptr<kit::AdInterstitialDelegate>(page), [page] { page->delayMethod(); });
}

void PlayViewController::delayMethod()
{
    // The departure has cancelled the interstitial; none comes up over the page returned to.
    if (m_departed)
        return;
    auto page = self();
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

// Leaving the play page (the back button and the departure; PlayRatingPrompt knows where it goes)
// and the interstitial's steps and answers, told by PlayAdSlots.

#include "src/playback/PlayViewController.h"

#include "src/playback/KSBplayVideoView.h"
#include "src/widgets/WeakCall.h"

void PlayViewController::KSBplayVideoViewWithbackClick(KSBplayVideoView&, kit::View&)
{
    if (!isLandscapeMode()) {
        departure(true);
        return;
    }
    shuping();
    m_fullScreen.toPortrait(*m_playView);
    if (m_inputs.fromOffLine)
        departure(false);
}

bool PlayViewController::goBack()
{
    return m_playView && m_playView->btnBack()->activate();
}

void PlayViewController::departure(bool mayReturnToOpener)
{
    if (m_departed)
        return;
    PlayAdSlots::cancelInterstitial();
    m_events.keepPosition(m_playView.get());
    recordHistoryToFile();
    m_departed = true;
    m_playView->setRelease();
    m_events.stopTick();
    m_rating.leave(navigationController(), classController(), mayReturnToOpener, m_inputs.evaluation,
        std::weak_ptr<kit::AlertViewDelegate>(sharedFrom(this)));
}

void PlayViewController::AdviewInstertView()
{
    PlayAdSlots::setBackButtonLive(m_playView.get(), false);
    // The delayed steps keep the page until they have run.
    auto page = sharedFrom(this);
    PlayAdSlots::scheduleInterstitial(std::weak_ptr<kit::AdInterstitialDelegate>(page),
        [page] { page->delayMethod(); });
}

void PlayViewController::delayMethod()
{
    // The departure has cancelled the interstitial; none comes up over the page returned to.
    if (m_departed)
        return;
    auto page = sharedFrom(this);
    PlayAdSlots::showInterstitial([page] { page->expiration(); });
}

bool PlayViewController::adInterstitialDidExpire(kit::AdInterstitial&)
{
    expiration();
    return false;
}

void PlayViewController::adInterstitialDidDismiss(kit::AdInterstitial& ad)
{
    PlayAdSlots::interstitialDismissed(m_playView.get(), m_portrait, ad, [this](bool portrait) {
        if (portrait)
            shuping();
        else
            hengping();
    });
}

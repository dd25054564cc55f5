/*
 * Opens the landscape episode list over the player after hiding the player's bars and the status
 * bar. Each open replaces the list kept from the last one.
 */
#include "src/playback/PlayLandscapeList.h"

#include "kit/ui/Application.h"
#include "src/playback/KSBListVideoView.h"
#include "src/playback/KSBplayVideoView.h"

void PlayLandscapeList::open(KSBplayVideoView& player, const EpisodeList& episodes, bool isVariety,
    std::int64_t highlighted, std::weak_ptr<KSBListVideoViewDelegate> delegate)
{
    for (const auto& bar : { player.rightView(), player.operationView(), player.backandshare(), player.adViewBanner() })
        bar->setHidden(true);
    kit::Application::shared().setStatusBarHidden(true);
    m_list = KSBListVideoView::make(player.frame(), episodes, isVariety);
    m_list->setIndenx(highlighted);
    m_list->setDelegate(std::move(delegate));
    m_list->showListHorizontalView(player);
}

void PlayLandscapeList::close()
{
    // Nothing happens when no list has been opened.
    if (m_list)
        m_list->removeListHorizontalView();
}

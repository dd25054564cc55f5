// The play page's views: the player, the banners, what the detail brings to the portrait views, the
// episode lists and their choices, and the turns between portrait and full-screen landscape.

#include "src/playback/PlayViewController.h"

#include "kit/media/MediaPlayer.h"
#include "kit/services/AdBannerView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "src/playback/KSBListVideoView.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/playback/seriesTableViewCell.h"
#include "src/store/AppDefaults.h"
#include "src/widgets/WeakCall.h"

#include <algorithm>

void PlayViewController::subViewS()
{
    const kit::Rect screen = kit::Screen::main().bounds();
    auto page = sharedFrom(this);
    auto root = view();
    m_controls->freeze();

    m_playView = KSBplayVideoView::make({ 0, 0, screen.size.width, screen.size.height * 2 / 5 });
    m_playView->setBackgroundColor(kit::Color::blackColor());
    m_playView->name()->setText(m_model->Name().stringValue());
    m_playView->setDelegate(std::weak_ptr<KSBplayVideoViewDelegate>(page));
    root->addSubview(m_playView);

    std::weak_ptr<PlayViewController> weakPage = page;
    m_portrait.build(*root, m_playView->frame().maxY(),
        [weakPage](kit::Button& sender) {
            if (auto page = weakPage.lock())
                page->collctionClick(sender);
        },
        [weakPage](kit::Button& sender) {
            if (auto page = weakPage.lock())
                page->cacheClick(sender);
        },
        AppDefaults::isDownloadEnabled());
    m_favourite.setButtons(m_portrait.favouriteButton(), m_playView->btnCollect());

    installRotationHandler();
}

void PlayViewController::resultReload(const EpisodeList& episodes)
{
    if (episodes.empty())
        return;
    auto page = sharedFrom(this);
    m_playView->setIsMultiset(episodes.size() >= 2);

    const kit::Value& firstName = episodes.front()->Name();
    const kit::Value& introduction = m_dataResult->Introduction();
    const auto& table = m_episodes.build(m_portrait.listFrame(), episodes.size(),
        PlayEpisodeList::isVarietyShow(*m_model),
        { .segments = std::weak_ptr<KSBSengmentedControlDelegate>(page),
            .dataSource = std::weak_ptr<kit::TableViewDataSource>(page),
            .tableDelegate = std::weak_ptr<kit::TableViewDelegate>(page),
            .buttons = std::weak_ptr<seriesTableViewCellDelegate>(page) });

    const auto& banner = m_ads.makeListBanner(bannerDelegates());

    // A detail that arrives in full screen must not put the switch over the picture.
    m_portrait.fill(*view(), stringIsNullOrEmpty(firstName) ? m_model->Name().stringValue() : firstName.stringValue(),
        stringIsNullOrEmpty(introduction) ? std::nullopt : std::optional(introduction.stringValue()),
        std::weak_ptr<KSBSengmentedControlDelegate>(page), isLandscapeMode(), m_isFromOffLine, table, banner);
}

kit::Value PlayViewController::ParentD(const kit::Value& category)
{
    return PlayEpisodeList::topAncestor(category);
}

int PlayViewController::numberOfRowsInSection(kit::TableView&, int) { return m_episodes.numberOfRows(); }

std::optional<double> PlayViewController::heightForRow(kit::TableView&, const kit::IndexPath&) { return m_episodes.rowHeight(); }

std::optional<double> PlayViewController::heightForHeaderInSection(kit::TableView&, int) { return 0.1; }

std::optional<double> PlayViewController::heightForFooterInSection(kit::TableView&, int) { return 0.1; }

std::shared_ptr<kit::TableViewCell> PlayViewController::cellForRow(kit::TableView& table, const kit::IndexPath& indexPath)
{
    return m_episodes.cell(table, indexPath.row);
}

void PlayViewController::didSelectRow(kit::TableView&, const kit::IndexPath& indexPath)
{
    if (auto episode = m_episodes.choiceOfRow(indexPath.row))
        chooseEpisode(*episode);
}

void PlayViewController::seriesTableViewBtnDelegate(seriesTableViewCell& cell, int index)
{
    if (auto episode = m_episodes.choiceOfButton(cell, index))
        chooseEpisode(*episode);
}

void PlayViewController::KSBListVideo(KSBListVideoView&, const kit::IndexPath& indexPath)
{
    const std::int64_t index = indexPath.row;
    if (m_isFromOffLine)
        m_currentLoadNumber = index;
    if (m_isFromRecent)
        m_currentRecentNumber = index;
    chooseEpisode(m_episodes.choiceInList(index));
}

void PlayViewController::chooseEpisode(std::int64_t index)
{
    m_episodes.markPlaying(index);
    // The position kept at a resign belongs to the episode that was playing.
    m_currentTimeNumber = 0;
    m_playView->stopLoadingVideo();
    if (auto player = m_playView->myMedia(); player && player->isPlaying())
        player->reset();
    m_episodes.reload();
    startPlayVoieo(index, 0);
}

void PlayViewController::hySegmentedControlSelectAtIndex(int index, KSBSengmentedControl& control)
{
    if (m_episodes.showSegment(control, index))
        return;
    if (&control != m_portrait.switchControl().get() || !m_episodes.table())
        return;
    m_portrait.showList(index == 0);
}

kit::OrientationMask PlayViewController::supportedInterfaceOrientations() const
{
    return m_isFromOffLine ? kit::OrientationMask::LandscapeRight : kit::OrientationMask::All;
}

void PlayViewController::willAnimateRotationTo(kit::InterfaceOrientation orientation, double duration)
{
    KSBBaseViewController::willAnimateRotationTo(orientation, duration);
    rotationBody(orientation);
}

void PlayViewController::rotationBody(kit::InterfaceOrientation orientation)
{
    if (!m_playView)
        return;
    if (kit::isLandscape(orientation)) {
        // The download picker goes at once, without a request.
        m_downloads.close();
        PortraitToLandscape();
    } else {
        layOutPortrait();
    }
    if (m_list)
        m_list->removeListHorizontalView();
}

void PlayViewController::layOutPortrait()
{
    m_fullScreen.toPortrait(*m_playView);
    m_portrait.setHidden(false);
    m_episodes.reload();
}

void PlayViewController::PortraitToLandscape()
{
    if (!m_playView)
        return;
    m_fullScreen.toLandscape(*m_playView, [this](kit::Size holder) { return landscapeBanner(holder); });
    m_portrait.setHidden(true);
}

std::shared_ptr<kit::View> PlayViewController::landscapeBanner(kit::Size holder)
{
    return m_ads.fullScreenBanner(holder, bannerDelegates());
}

PlayAdSlots::BannerDelegates PlayViewController::bannerDelegates()
{
    auto page = sharedFrom(this);
    return { .banner = std::weak_ptr<kit::AdBannerDelegate>(page), .browser = std::weak_ptr<kit::AdBrowserDelegate>(page) };
}

void PlayViewController::letViewFullFromOffLine()
{
    hengping();
    PortraitToLandscape();
}

void PlayViewController::KSBplayVideoViewWithListClick(KSBplayVideoView& playerView, kit::Button&)
{
    for (const auto& bar : { playerView.rightView(), playerView.operationView(), playerView.backandshare(), playerView.adViewBanner() })
        bar->setHidden(true);
    kit::Application::shared().setStatusBarHidden(true);
    m_list = KSBListVideoView::make(playerView.frame(), m_episodes.episodes(), m_episodes.isVariety());
    m_list->setIndenx(m_isFromOffLine ? m_currentLoadNumber : m_episodes.playingIndex());
    m_list->setDelegate(std::static_pointer_cast<KSBListVideoViewDelegate>(sharedFrom(this)));
    m_list->showListHorizontalView(playerView);
}

void PlayViewController::viewWillAppear(bool animated)
{
    KSBBaseViewController::viewWillAppear(animated);
    if (m_isFromOffLine)
        PortraitToLandscape();
    kit::Application::shared().setIdleTimerDisabled(true);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    reclaimPlayerIfLost();
}

void PlayViewController::viewDidAppear(bool animated)
{
    KSBBaseViewController::viewDidAppear(animated);
    if (auto navigation = navigationController(); navigation && navigation->interactivePopGestureRecognizer())
        navigation->interactivePopGestureRecognizer()->setEnabled(false);
}

void PlayViewController::viewWillDisappear(bool animated)
{
    KSBBaseViewController::viewWillDisappear(animated);
    kit::Application::shared().setIdleTimerDisabled(false);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
        if (navigation->interactivePopGestureRecognizer())
            navigation->interactivePopGestureRecognizer()->setEnabled(true);
    }
    // Another page may take the shared player while this one is covered; keep where it was.
    if (m_playView && m_playView->myMedia() && !m_departed)
        m_positionWhenCovered = m_controls->position(m_playView.get());
}

void PlayViewController::reclaimPlayerIfLost()
{
    if (!m_positionWhenCovered || !m_playView)
        return;
    const std::int64_t position = *std::exchange(m_positionWhenCovered, std::nullopt);
    auto player = m_playView->myMedia();
    if (!player || player->isOwnedBy(*m_playView))
        return;
    // The page above took the player and tore it down when it left: set it up again and play the
    // same source again, from where it was once it had played.
    m_playView->setUpPlayerAgain();
    if (!m_singletype && m_episodes.episodes().empty())
        return;
    if (!m_playStartTime)
        m_currentTimeNumber = position;
    startPlayVoieo(m_sources->episode(), m_sources->source());
}

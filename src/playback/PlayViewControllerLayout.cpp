// The play page's views: the player, the banners, what the detail brings to the portrait views, the
// episode lists and their choices, and the turns between portrait and full-screen landscape.

#include "src/playback/PlayViewController.h"

#include "kit/services/AdBannerView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/playback/PlayAppearance.h"
#include "src/playback/seriesTableViewCell.h"
#include "src/store/AppDefaults.h"
#include "src/widgets/WeakCall.h"

// Builds the page's views in order: the player view across the top, the portrait area starting at
// the player's bottom edge, the favourite buttons, and then the drawer-rotation handler.
void PlayViewController::subViewS()
{
    const kit::Rect screen = kit::Screen::main().bounds();
    auto page = sharedFrom(this);
    auto root = view();
    m_controls->freeze();

    // The player takes the full screen width and two fifths of its height; a screen 400 points
    // tall gives a player 160 tall.
    m_playView = KSBplayVideoView::make({ 0, 0, screen.size.width, screen.size.height * 2 / 5 });
    m_playView->setBackgroundColor(kit::Color::blackColor());
    m_playView->name()->setText(m_inputs.model->Name().stringValue());
    // Held as a weak pointer, so the player view does not keep the page alive.
    m_playView->setDelegate(std::weak_ptr<KSBplayVideoViewDelegate>(page));
    root->addSubview(m_playView);

    std::weak_ptr<PlayViewController> weakPage = page;
    // The two button handlers hold the page weakly and do nothing once it has gone. The last
    // argument is the app setting for whether downloading is enabled.
    m_portrait.build(
        *root, m_playView->frame().maxY(),
        [weakPage](kit::Button& sender) {
            if (auto page = weakPage.lock())
                page->collctionClick(sender);
        },
        [weakPage](kit::Button& sender) {
            if (auto page = weakPage.lock())
                page->cacheClick(sender);
        },
        AppDefaults::isDownloadEnabled());
    // Both the portrait favourite button and the player view's collect button are handed to
    // PlayFavourite.
    m_favourite.setButtons(m_portrait.favouriteButton(), m_playView->btnCollect());

    // The drawer keeps the handler after this page has gone; it must not keep the page.
    PlayFullScreen::followDrawerRotation([weakPage](kit::InterfaceOrientation orientation) {
        if (auto page = weakPage.lock())
            page->rotationBody(orientation);
    });
}

void PlayViewController::resultReload(const EpisodeList& episodes)
{
    // An empty episode list builds nothing and leaves the portrait views as they were.
    if (episodes.empty())
        return;
    auto page = sharedFrom(this);
    // A single episode clears the multi-episode mark; two or more set it.
    m_playView->setIsMultiset(episodes.size() >= 2);

    const kit::Value& firstName = episodes.front()->Name();
    const kit::Value& introduction = m_detail.detail()->Introduction();
    // The page serves as the segments' delegate, the table's data source and delegate, and the
    // cells' button delegate, each through a weak pointer.
    const auto& table = m_episodes.build(m_portrait.listFrame(), episodes.size(),
        PlayEpisodeList::isVarietyShow(*m_inputs.model),
        { .segments = std::weak_ptr<KSBSengmentedControlDelegate>(page),
            .dataSource = std::weak_ptr<kit::TableViewDataSource>(page),
            .tableDelegate = std::weak_ptr<kit::TableViewDelegate>(page),
            .buttons = std::weak_ptr<seriesTableViewCellDelegate>(page) });

    const auto& banner = m_ads.makeListBanner(bannerDelegates());

    // A detail that arrives in full screen must not put the switch over the picture.
    m_portrait.fill(*view(),
        stringIsNullOrEmpty(firstName) ? m_inputs.model->Name().stringValue() : firstName.stringValue(),
        stringIsNullOrEmpty(introduction) ? std::nullopt : std::optional(introduction.stringValue()),
        std::weak_ptr<KSBSengmentedControlDelegate>(page), isLandscapeMode(), m_inputs.fromOffLine, table, banner);
}

void PlayViewController::didSelectRow(kit::TableView&, const kit::IndexPath& indexPath)
{
    // When the row maps to no episode, nothing is chosen and playback is left untouched.
    if (auto episode = m_episodes.choiceOfRow(indexPath.row))
        chooseEpisode(*episode);
}

void PlayViewController::seriesTableViewBtnDelegate(seriesTableViewCell& cell, int index)
{
    // When the cell's button maps to no episode, nothing is chosen.
    if (auto episode = m_episodes.choiceOfButton(cell, index))
        chooseEpisode(*episode);
}

void PlayViewController::KSBListVideo(KSBListVideoView&, const kit::IndexPath& indexPath)
{
    m_inputs.chooseInList(indexPath.row);
    // Unlike a row or a cell button, a row of the list view always yields an episode index.
    chooseEpisode(m_episodes.choiceInList(indexPath.row));
}

void PlayViewController::chooseEpisode(std::int64_t index)
{
    // The events are told of the choice first; the episode then starts again from its first
    // source, index 0.
    m_events.choose(*m_playView, index);
    startPlayVoieo(index, 0);
}

void PlayViewController::hySegmentedControlSelectAtIndex(int index, KSBSengmentedControl& control)
{
    // A segment that the episode lists handle themselves stops here. Otherwise only the portrait
    // switch acts, and only once the episode table exists: index 0 shows the list and any other
    // index hides it.
    if (!m_episodes.showSegment(control, index) && &control == m_portrait.switchControl().get() && m_episodes.table())
        m_portrait.showList(index == 0);
}

void PlayViewController::willAnimateRotationTo(kit::InterfaceOrientation orientation, double duration)
{
    KSBBaseViewController::willAnimateRotationTo(orientation, duration);
    rotationBody(orientation);
}

void PlayViewController::rotationBody(kit::InterfaceOrientation orientation)
{
    // Also reached from the drawer handler; before the player view exists, a turn does nothing.
    if (m_playView)
        m_fullScreen.turn(orientation, *m_playView, landscapeBanner());
}

void PlayViewController::PortraitToLandscape()
{
    if (m_playView)
        m_fullScreen.toLandscape(*m_playView, landscapeBanner());
}

PlayFullScreen::BannerForHolder PlayViewController::landscapeBanner()
{
    // The returned function holds the page by raw pointer and is valid only while the page lives.
    // Each call builds a full-screen banner sized to the holder it is given.
    return [this](kit::Size holder) { return m_ads.fullScreenBanner(holder, bannerDelegates()); };
}

PlayAdSlots::BannerDelegates PlayViewController::bannerDelegates()
{
    auto page = sharedFrom(this);
    return { .banner = std::weak_ptr<kit::AdBannerDelegate>(page),
        .browser = std::weak_ptr<kit::AdBrowserDelegate>(page) };
}

void PlayViewController::letViewFullFromOffLine()
{
    // hengping comes first, then the player view is laid out in landscape.
    hengping();
    PortraitToLandscape();
}

void PlayViewController::KSBplayVideoViewWithListClick(KSBplayVideoView& playerView, kit::Button&)
{
    // A page opened from the downloads marks the entry it was loaded with; otherwise the list
    // marks the episode that is playing.
    m_list.open(playerView, m_episodes.episodes(), m_episodes.isVariety(),
        m_inputs.fromOffLine ? m_inputs.loadNumber : m_episodes.playingIndex(),
        std::weak_ptr<KSBListVideoViewDelegate>(sharedFrom(this)));
}

void PlayViewController::viewWillAppear(bool animated)
{
    KSBBaseViewController::viewWillAppear(animated);
    // A page opened from the downloads turns to landscape on every appearance, not only the first.
    if (m_inputs.fromOffLine)
        PortraitToLandscape();
    PlayAppearance::willAppear(navigationController(), animated);
    // When the events report that the player was reclaimed, playback restarts at the episode and
    // source the source chain last held.
    if (m_events.reclaim(m_playView.get()))
        startPlayVoieo(m_sources->episode(), m_sources->source());
}

void PlayViewController::viewDidAppear(bool animated)
{
    KSBBaseViewController::viewDidAppear(animated);
    PlayAppearance::didAppear(navigationController());
}

void PlayViewController::viewWillDisappear(bool animated)
{
    KSBBaseViewController::viewWillDisappear(animated);
    PlayAppearance::willDisappear(navigationController(), animated);
    // Another page may take the shared player while this one is covered; keep where it was.
    m_events.covered(m_playView.get(), m_departed);
}

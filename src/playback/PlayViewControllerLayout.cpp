// The play page's views: the portrait skeleton, the layout the detail brings, the episode lists
// and their choices, and the turns between portrait and full-screen landscape.

#include "src/playback/PlayViewController.h"

#include "kit/base/Settings.h"
#include "kit/media/MediaPlayer.h"
#include "kit/services/AdBannerView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "src/playback/IntroductionTextView.h"
#include "src/playback/KSBListVideoView.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/playback/PlaybackColors.h"
#include "src/playback/seriesTableViewCell.h"
#include "src/store/AppDefaults.h"
#include "src/widgets/KSBSengmentedControl.h"
#include "src/widgets/ShellColors.h"

#include <algorithm>

namespace {

constexpr int kTitleLabelTag = 87;
constexpr int kBarSeparatorTag = 88;
constexpr int kSwitchSeparatorTag = 89;
constexpr int kFavouriteTag = 999;
constexpr double kBarHeight = 75;
constexpr double kSeparatorHeight = 5;
constexpr double kBannerHeight = 45;
// The ad service's banner kind and placement for the play page's banners.
constexpr int kBannerAdType = 1;
constexpr int kBannerPosition = 128;

kit::Color separatorGrey() { return kit::Color::rgb(222, 222, 222); }
kit::Color labelGrey() { return kit::Color::rgb(200, 200, 200); }

kit::Rect screenBounds() { return kit::Screen::main().bounds(); }

std::shared_ptr<kit::Button> makeBarButton(const kit::Rect& frame, const char* title, const char* image)
{
    auto button = kit::Button::make(kit::Button::Type::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(labelGrey());
    button->setImage(kit::Image::named(image));
    button->titleLabel()->setFont(kit::Font::system(12));
    return button;
}

} // namespace

void PlayViewController::subViewS()
{
    const kit::Rect screen = screenBounds();
    const double width = screen.size.width;
    const double height = screen.size.height;
    auto page = self();
    auto root = view();
    m_controls->freeze();

    m_playView = KSBplayVideoView::make({ 0, 0, width, height * 2 / 5 });
    m_playView->setBackgroundColor(kit::Color::blackColor());
    m_playView->name()->setText(m_model->Name().stringValue());
    m_playView->setDelegate(std::weak_ptr<KSBplayVideoViewDelegate>(page));
    root->addSubview(m_playView);

    m_threeBtnView = kit::View::make({ 0, m_playView->frame().maxY(), width, kBarHeight });
    m_threeBtnView->setBackgroundColor(ShellColors::pageBackground());
    root->addSubview(m_threeBtnView);
    const double barBottom = m_threeBtnView->frame().maxY();

    auto barSeparator = kit::View::make({ 0, barBottom, width, kSeparatorHeight });
    barSeparator->setBackgroundColor(separatorGrey());
    barSeparator->setTag(kBarSeparatorTag);
    root->addSubview(barSeparator);

    m_titleLabel = kit::Label::make({ 13, 5, width - 26, 30 });
    m_titleLabel->setTag(kTitleLabelTag);
    m_titleLabel->setFont(kit::Font::system(16));
    m_threeBtnView->addSubview(m_titleLabel);

    std::weak_ptr<PlayViewController> weakPage = page;
    m_collectionBtn = makeBarButton({ 10, m_titleLabel->frame().maxY() + 8, 60, 22 }, "收藏", "影片-底部收藏");
    m_collectionBtn->setTag(kFavouriteTag);
    m_collectionBtn->addAction(kit::ControlEvent::TouchUpInside, [weakPage](kit::Control& sender) {
        if (auto page = weakPage.lock())
            page->collctionClick(static_cast<kit::Button&>(sender));
    });
    m_threeBtnView->addSubview(m_collectionBtn);

    if (AppDefaults::isDownloadEnabled()) {
        const kit::Rect favourite = m_collectionBtn->frame();
        m_cacheBtn = makeBarButton({ favourite.maxX() + 20, favourite.origin.y, 60, 22 }, "缓存", "影片-底部缓存");
        m_cacheBtn->addAction(kit::ControlEvent::TouchUpInside, [weakPage](kit::Control& sender) {
            if (auto page = weakPage.lock())
                page->cacheClick(static_cast<kit::Button&>(sender));
        });
        m_threeBtnView->addSubview(m_cacheBtn);
    }

    // Until the detail arrives the switch has no delegate: a touch changes only its look.
    m_sengment = makeSwitch({ "选集", "简介" }, false);
    root->addSubview(m_sengment);

    auto switchSeparator = kit::View::make({ 0, m_sengment->frame().maxY(), width, kSeparatorHeight });
    switchSeparator->setBackgroundColor(separatorGrey());
    switchSeparator->setTag(kSwitchSeparatorTag);
    root->addSubview(switchSeparator);

    // As tall as the screen below the switch, so it ends below the screen by the separator's height.
    m_changeView = kit::View::make({ 0, switchSeparator->frame().maxY(), width, height - m_sengment->frame().maxY() });
    m_changeView->setBackgroundColor(ShellColors::pageBackground());
    root->addSubview(m_changeView);

    installRotationHandler();
}

std::shared_ptr<KSBSengmentedControl> PlayViewController::makeSwitch(const std::vector<std::string>& titles, bool withDelegate)
{
    std::weak_ptr<KSBSengmentedControlDelegate> delegate;
    if (withDelegate)
        delegate = std::static_pointer_cast<KSBSengmentedControlDelegate>(self());
    return KSBSengmentedControl::make(0, m_threeBtnView->frame().maxY() + kSeparatorHeight, screenBounds().size.width,
        titles, 14, true, 60, PlaybackColors::switchColors(), delegate);
}

void PlayViewController::resultReload(const EpisodeList& episodes)
{
    if (episodes.empty())
        return;
    auto page = self();
    m_playView->setIsMultiset(episodes.size() >= 2);

    const kit::Value& firstName = episodes.front()->Name();
    m_titleLabel->setText(stringIsNullOrEmpty(firstName) ? m_model->Name().stringValue() : firstName.stringValue());

    const bool hasIntroduction = !stringIsNullOrEmpty(m_dataResult->Introduction());
    m_sengment->removeFromSuperview();
    m_sengment = hasIntroduction ? makeSwitch({ "选集", "简介" }, true) : makeSwitch({ "选集" }, true);
    // A detail that arrives in full screen must not put the switch over the picture.
    m_sengment->setHidden(isLandscapeMode());
    view()->addSubview(m_sengment);

    const kit::Rect area = m_changeView->bounds();
    const auto& table = m_episodes.build({ 0, 0, area.size.width, area.size.height - kBannerHeight }, episodes.size(),
        PlayEpisodeList::isVarietyShow(*m_model),
        { .segments = std::weak_ptr<KSBSengmentedControlDelegate>(page),
            .dataSource = std::weak_ptr<kit::TableViewDataSource>(page),
            .tableDelegate = std::weak_ptr<kit::TableViewDelegate>(page),
            .buttons = std::weak_ptr<seriesTableViewCellDelegate>(page) });

    m_adView = kit::AdBannerView::make(kit::Settings::shared().adKey(), kBannerAdType,
        std::weak_ptr<kit::AdBannerDelegate>(page), kBannerPosition);
    m_adView->setBrowserDelegate(std::weak_ptr<kit::AdBrowserDelegate>(page));
    m_adView->setFrame({ 0, table->frame().maxY(), area.size.width, kBannerHeight });
    m_changeView->addSubview(m_adView);
    m_changeView->addSubview(table);

    if (hasIntroduction) {
        m_introduceTextView = IntroductionTextView::make({ 0, 0, area.size.width, area.size.height });
        m_introduceTextView->setText(m_dataResult->Introduction().stringValue());
        m_introduceTextView->setHidden(true);
        m_changeView->addSubview(m_introduceTextView);
    }
    m_changeView->setBackgroundColor(ShellColors::pageBackground());

    // A downloaded episode plays in landscape only: the switch shrinks out of sight.
    if (m_isFromOffLine)
        m_sengment->setFrame({ 0, m_threeBtnView->frame().maxY() + kSeparatorHeight, 0.1, 0.1 });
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
    const auto& table = m_episodes.table();
    if (&control != m_sengment.get() || !table)
        return;
    const bool showList = index == 0;
    if (!showList && !m_introduceTextView)
        return;
    table->setHidden(!showList);
    m_adView->setHidden(!showList);
    if (m_introduceTextView)
        m_introduceTextView->setHidden(showList);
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
    setPortraitExtrasHidden(false);
    m_episodes.reload();
}

void PlayViewController::setPortraitExtrasHidden(bool hidden)
{
    auto root = view();
    const std::shared_ptr<kit::View> extras[] = { m_sengment, m_changeView, m_threeBtnView,
        root->viewWithTag(kBarSeparatorTag), root->viewWithTag(kSwitchSeparatorTag) };
    for (const auto& extra : extras)
        if (extra)
            extra->setHidden(hidden);
}

void PlayViewController::PortraitToLandscape()
{
    if (!m_playView)
        return;
    m_fullScreen.toLandscape(*m_playView, [this](kit::Size holder) { return landscapeBanner(holder); });
    setPortraitExtrasHidden(true);
}

std::shared_ptr<kit::View> PlayViewController::landscapeBanner(kit::Size holder)
{
    if (!m_fulladView) {
        auto page = self();
        m_fulladView = kit::AdBannerView::make(kit::Settings::shared().adKey(), kBannerAdType,
            std::weak_ptr<kit::AdBannerDelegate>(page), kBannerPosition);
        m_fulladView->setBrowserDelegate(std::weak_ptr<kit::AdBrowserDelegate>(page));
        m_fulladView->setFrame({ 0, 0, holder.width, holder.height });
    }
    return m_fulladView;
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
    m_list->setDelegate(std::static_pointer_cast<KSBListVideoViewDelegate>(self()));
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

// The play page's watch history (the record of the playing episode, written when the page is left
// and when the app resigns active, told by PlayHistoryRecorder) and the video's favourite state on
// the server.

#include "src/playback/PlayViewController.h"

#include "kit/ui/Button.h"
#include "src/api/KSBNetInterface.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/playback/PlayHistoryRecorder.h"
#include "src/store/KSBsharedManger.h"

namespace {

constexpr int kFavouriteTag = 998;
constexpr int kNotFavouriteTag = 999;

} // namespace

void PlayViewController::recordHistoryToFile()
{
    // Only once playback has been prepared at least once.
    if (m_isadviewShow)
        return;
    PlayHistoryRecorder::record({ .video = *m_model, .detail = m_dataResult.get(), .episode = m_singletype.get(),
        .episodeCount = static_cast<std::int64_t>(m_episodes.episodes().size()), .playError = m_playError,
        .complex = m_sources->complex(), .sourceUrl = m_sources->sourceUrl(), .duration = m_controls->duration(),
        .position = m_currentTimeNumber, .episodeNumber = m_episodes.playingNumber(), .fromOffLine = m_isFromOffLine,
        .fromRecent = m_isFromRecent, .carriedPoster = m_imagedata });
}

void PlayViewController::checkIsCollected()
{
    std::weak_ptr<PlayViewController> weakPage = self();
    KSBNetInterface::startInterface().getIsCollectedWithUid(KSBsharedManger::startManger().Uid(),
        m_model->movieId().decimalText(), m_model->ThirdType().decimalText(), "1",
        [weakPage](bool isSuccess, const kit::Value&, const std::optional<std::string>&) {
            if (auto page = weakPage.lock())
                page->setFavouriteState(isSuccess);
        });
}

void PlayViewController::collctionClick(kit::Button&)
{
    CollectClick();
}

void PlayViewController::KSBplayVideoViewWithCollectClick(KSBplayVideoView&, kit::Button&)
{
    CollectClick();
}

void PlayViewController::CollectClick()
{
    const bool favourite = m_portrait.favouriteButton()->tag() == kFavouriteTag;
    std::weak_ptr<PlayViewController> weakPage = self();
    KSBNetInterface::startInterface().getScoreCollectWithUid(KSBsharedManger::startManger().Uid(),
        m_model->movieId().decimalText(), m_model->ThirdType().decimalText(), favourite ? "0" : "1", "1",
        [weakPage, favourite](bool isSuccess, const kit::Value&, const std::optional<std::string>&) {
            auto page = weakPage.lock();
            if (page && isSuccess)
                page->setFavouriteState(!favourite);
        });
}

void PlayViewController::setFavouriteState(bool favourite)
{
    m_portrait.favouriteButton()->setTag(favourite ? kFavouriteTag : kNotFavouriteTag);
    m_portrait.favouriteButton()->setTitle(favourite ? "已收藏" : "收藏");
    m_playView->btnCollect()->setImage(kit::Image::named(favourite ? "全屏播放-收藏按钮-点击效果" : "全屏播放-收藏按钮"));
}

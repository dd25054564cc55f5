// The play page's watch history (the record of the playing episode, written when the page is left
// and when the app resigns active, told by PlayHistoryRecorder) and the favourite buttons, answered
// by PlayFavourite.

#include "src/playback/PlayViewController.h"

#include "src/playback/PlayHistoryRecorder.h"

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
    m_favourite.ask(*m_model);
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
    m_favourite.toggle(*m_model);
}

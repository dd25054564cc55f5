// The play page's watch history (the record of the playing episode, written when the page is left
// and when the app resigns active, told by PlayHistoryRecorder) and the favourite buttons, answered
// by PlayFavourite.

#include "src/playback/PlayViewController.h"

#include "src/playback/PlayHistoryRecorder.h"

void PlayViewController::recordHistoryToFile()
{
    // Only once playback has been prepared at least once.
    if (m_events.isadviewShow())
        return;
    PlayHistoryRecorder::record({ .video = *m_inputs.model,
        .detail = m_detail.detail().get(),
        .episode = m_inputs.singletype.get(),
        .episodeCount = static_cast<std::int64_t>(m_episodes.episodes().size()),
        .playError = m_events.playError(),
        .complex = m_sources->complex(),
        .sourceUrl = m_sources->sourceUrl(),
        .duration = m_controls->duration(),
        .position = m_events.keptPosition(),
        .episodeNumber = m_episodes.playingNumber(),
        .fromOffLine = m_inputs.fromOffLine,
        .fromRecent = m_inputs.fromRecent,
        .carriedPoster = m_inputs.imagedata });
}

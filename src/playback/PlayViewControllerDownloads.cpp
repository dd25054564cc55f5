// The play page's download requests, told by its PlayDownloadPicker: the picker of the cache
// button, the pass over the chosen episodes and the page's two looks into the download list.

#include "src/playback/PlayViewController.h"
#include "src/widgets/WeakCall.h"

void PlayViewController::cacheClick(kit::Button&)
{
    m_downloads.readQueued(m_inputs.model->movieId());
    m_downloads.open(*view(), m_episodes.episodes(), m_episodes.isVariety(),
        std::weak_ptr<KSBMultipleChoiceViewDelegate>(sharedFrom(this)));
}

void PlayViewController::LoadSingleVideoFromSelectDataArrayWithArrayWitchNumber(const EpisodeList& episodes,
    const std::vector<std::string>& rows)
{
    const PlayDownloadPicker::Video video { .video = *m_inputs.model,
        .detail = m_detail.detail().get(),
        .episodeCount = static_cast<std::int64_t>(m_episodes.episodes().size()),
        .playError = m_events.playError(),
        .carriedPoster = m_inputs.carriesPoster(),
        .imagedata = m_inputs.imagedata };
    std::weak_ptr<PlayViewController> page = sharedFrom(this);
    m_downloads.request(episodes, rows, video, page, [page](bool failed) {
        if (auto alive = page.lock())
            alive->loadShowErrorOrNot(failed);
    });
}

void PlayViewController::loadShowErrorOrNot(bool error)
{
    if (error)
        showError("无法下载");
    else
        showSuccess("已加入下载");
}

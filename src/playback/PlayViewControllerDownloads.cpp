// The play page's download requests, told by its PlayDownloadPicker: the picker of the cache
// button, the pass over the chosen episodes and the page's two looks into the download list.

#include "src/playback/PlayViewController.h"
#include "src/widgets/WeakCall.h"

void PlayViewController::cacheClick(kit::Button&)
{
    m_downloads.readQueued(m_model->movieId());
    m_downloads.open(*view(), m_episodes.episodes(), m_episodes.isVariety(), std::weak_ptr<KSBMultipleChoiceViewDelegate>(sharedFrom(this)));
}

void PlayViewController::KSBMultipleChoiceViewSelectDataArrayWithArrayWitchNumber(KSBMultipleChoiceView&,
    const EpisodeList& episodes, const std::vector<std::string>& rows)
{
    LoadSingleVideoFromSelectDataArrayWithArrayWitchNumber(episodes, rows);
}

void PlayViewController::LoadSingleVideoFromSelectDataArrayWithArrayWitchNumber(const EpisodeList& episodes,
    const std::vector<std::string>& rows)
{
    const PlayDownloadPicker::Video video { .video = *m_model, .detail = m_dataResult.get(),
        .episodeCount = static_cast<std::int64_t>(m_episodes.episodes().size()), .playError = m_playError,
        .carriedPoster = m_isFromOffLine || m_isFromRecent || m_notFinishLoad, .imagedata = m_imagedata };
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

std::vector<std::string> PlayViewController::readCacheFileFromId(const kit::Value& movieId)
{
    return PlayDownloadPicker::readCacheFileFromId(movieId);
}

bool PlayViewController::ifIsInLoadList(const kit::Value& episodeId)
{
    return PlayDownloadPicker::ifIsInLoadList(episodeId);
}

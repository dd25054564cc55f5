// The play page's sources, told by its PlaySourceChain: which source of an episode plays and how a
// downloaded file, a direct address and an address resolved through the server reach the player.

#include "src/playback/PlayViewController.h"

#include "kit/ui/Button.h"
#include "src/api/ResolutionChain.h"

void PlayViewController::startPlayVoieo(std::int64_t episode, std::int64_t source)
{
    const EpisodeList& episodes = m_episodes.episodes();
    if (episodes.empty()) {
        if (m_isFromOffLine && m_singletype)
            PlaySourceChain::playLocalEpisode(*m_playView, *m_singletype);
        return;
    }
    if (episode < 0 || episode >= static_cast<std::int64_t>(episodes.size())) {
        showError("记录出错，请重新选择集数!");
        return;
    }
    m_singletype = episodes[static_cast<std::size_t>(episode)];
    if (!m_model->CanSave() && m_portrait.cacheButton())
        m_portrait.cacheButton()->setUserInteractionEnabled(false);
    m_sources->play(m_playView, m_singletype, episode, source, m_dataResult.get());
}

void PlayViewController::dealWithUrlWithIdWithUrlWithDownLoadFinishWithStepWithDataWithBlock(const kit::Value& episodeId,
    const std::string& url, bool, const std::string& step, const std::string& data, ResolvedUrlBlock completion)
{
    ResolutionChain::resolve(episodeId, url, step, data, std::move(completion));
}

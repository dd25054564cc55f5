// The play page's sources: which source of an episode plays, how a downloaded file, a direct
// address and an address resolved through the server reach the player, and the resolution chain.

#include "src/playback/PlayViewController.h"

#include "kit/base/UserDefaults.h"
#include "kit/media/MediaPlayer.h"
#include "kit/media/MediaSource.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "src/api/NSStringKSB.h"
#include "src/api/ResolutionChain.h"
#include "src/playback/EpisodeDownload.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/store/AppDefaults.h"
#include "src/store/KSBDownloadRecord.h"

#include <filesystem>

namespace {

// Whether the episode's finished download is there to play.
bool isDownloaded(const kit::Value& episodeId)
{
    auto path = KSBDownloadRecord::finishedFilePath(episodeId);
    std::error_code error;
    return path && std::filesystem::is_regular_file(*path, error);
}

} // namespace

void PlayViewController::startPlayVoieo(std::int64_t episode, std::int64_t source)
{
    if (m_urlArray.empty()) {
        if (m_isFromOffLine && m_singletype)
            playLocalEpisode(*m_singletype);
        return;
    }
    if (episode < 0 || episode >= static_cast<std::int64_t>(m_urlArray.size())) {
        showError("记录出错，请重新选择集数!");
        return;
    }
    m_singletype = m_urlArray[static_cast<std::size_t>(episode)];
    // Whatever source comes now, a resolution chain still on its way belongs to an earlier one.
    const std::uint64_t attempt = ++m_sourceAttempt;
    if (!m_model->CanSave() && m_cacheBtn)
        m_cacheBtn->setUserInteractionEnabled(false);
    const bool downloaded = isDownloaded(m_singletype->Id());

    static const KSBVideoDetailListSingleModel::UrlList noSources;
    const auto& urls = m_singletype->Urls() ? *m_singletype->Urls() : noSources;
    if (source < 0 || source >= static_cast<std::int64_t>(urls.size())) {
        m_playView->stopLoadingVideo();
        showUnplayableAlert();
        m_playInSourceNum = 0;
        m_movieNumq = 0;
        m_playView->prompt()->setHidden(true);
        return;
    }
    const auto& chosen = urls[static_cast<std::size_t>(source)];
    m_movieNumq = episode;
    m_playInSourceNum = source;
    // A source without an address counts as one whose rewriting gives nothing.
    const kit::Value& videoUrl = chosen->VideoUrl();
    const std::string url = videoUrl.stringValue();
    std::optional<std::string> serverUrl = videoUrl.isString() ? std::optional(url) : std::nullopt;
    m_complexFlag = isComplexUrl(url);

    if (m_complexFlag) {
        auto page = self();
        auto episodeRecord = m_singletype;
        dealWithUrlWithIdWithUrlWithDownLoadFinishWithStepWithDataWithBlock(m_singletype->Id(), url, downloaded, "", "",
            [page, episodeRecord, downloaded, serverUrl, attempt](const std::string& resolved) {
                // A chain that ends after another source or episode was chosen plays nothing.
                if (attempt != page->m_sourceAttempt)
                    return;
                if (downloaded)
                    page->playLocalEpisode(*episodeRecord);
                else
                    page->playServerUrl(resolved);
                page->m_currentURLString = serverUrl;
            });
        return;
    }
    if (downloaded)
        playLocalEpisode(*m_singletype);
    else if (auto rewritten = NSStringKSB::judgeNSStringUrl(url))
        playServerUrl(*rewritten);
    m_currentURLString = serverUrl;
}

bool PlayViewController::isComplexUrl(const std::string& url) const
{
    return m_dataResult && EpisodeDownload::isComplexUrl(url, m_dataResult->VideoExtra());
}

void PlayViewController::playLocalEpisode(const Episode& episode)
{
    // Only a file of the download folder, and only under a name the episode's id may make.
    auto path = KSBDownloadRecord::finishedFilePath(episode.Id());
    auto player = m_playView->myMedia();
    if (!path || !player)
        return;
    player->setSegmentSource(path->parent_path(), { path->filename().string() });
    player->prepareAsync();
}

void PlayViewController::playServerUrl(const std::string& url)
{
    // An address from the server may name only a network stream, never a file of this device.
    if (!m_playView->myMedia() || !kit::MediaSource::isNetworkStream(url))
        return;
    m_playView->setDataUrl(url);
}

void PlayViewController::showUnplayableAlert()
{
    auto alert = kit::AlertView::make("视频无法播放", kit::UserDefaults::standard().stringValue(DefaultsKey::NoticeContent), "确定");
    alert->show();
}

void PlayViewController::dealWithUrlWithIdWithUrlWithDownLoadFinishWithStepWithDataWithBlock(const kit::Value& episodeId,
    const std::string& url, bool, const std::string& step, const std::string& data, ResolvedUrlBlock completion)
{
    ResolutionChain::resolve(episodeId, url, step, data, std::move(completion));
}

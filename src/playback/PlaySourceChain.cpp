#include "src/playback/PlaySourceChain.h"

#include "kit/base/UserDefaults.h"
#include "kit/media/MediaPlayer.h"
#include "kit/media/MediaSource.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Label.h"
#include "src/api/NSStringKSB.h"
#include "src/playback/EpisodeDownload.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/playback/PlaySourceChainDelegate.h"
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

void PlaySourceChain::play(PlaySourceChainDelegate& resolver, const std::shared_ptr<KSBplayVideoView>& view,
    const std::shared_ptr<Episode>& episode, std::int64_t index, std::int64_t source, const KSBVideoDetailModel* detail)
{
    // Whatever source comes now, a resolution chain still on its way belongs to an earlier one.
    const std::uint64_t attempt = ++m_attempt;
    const bool downloaded = isDownloaded(episode->Id());

    static const KSBVideoDetailListSingleModel::UrlList noSources;
    const auto& urls = episode->Urls() ? *episode->Urls() : noSources;
    if (source < 0 || source >= static_cast<std::int64_t>(urls.size())) {
        view->stopLoadingVideo();
        showUnplayableAlert();
        m_source = 0;
        m_episode = 0;
        view->prompt()->setHidden(true);
        return;
    }
    const auto& chosen = urls[static_cast<std::size_t>(source)];
    m_episode = index;
    m_source = source;
    // A source without an address counts as one whose rewriting gives nothing.
    const kit::Value& videoUrl = chosen->VideoUrl();
    const std::string url = videoUrl.stringValue();
    std::optional<std::string> serverUrl = videoUrl.isString() ? std::optional(url) : std::nullopt;
    m_complex = detail && EpisodeDownload::isComplexUrl(url, detail->VideoExtra());

    if (m_complex) {
        auto self = shared_from_this();
        resolver.dealWithUrlWithIdWithUrlWithDownLoadFinishWithStepWithDataWithBlock(episode->Id(), url, downloaded, "",
            "", [self, view, episode, downloaded, serverUrl, attempt](const std::string& resolved) {
                // A chain that ends after another source or episode was chosen plays nothing.
                if (attempt != self->m_attempt)
                    return;
                if (downloaded)
                    playLocalEpisode(*view, *episode);
                else
                    playServerUrl(*view, resolved);
                self->m_sourceUrl = serverUrl;
            });
        return;
    }
    if (downloaded)
        playLocalEpisode(*view, *episode);
    else if (auto rewritten = NSStringKSB::judgeNSStringUrl(url))
        playServerUrl(*view, *rewritten);
    m_sourceUrl = serverUrl;
}

void PlaySourceChain::playLocalEpisode(KSBplayVideoView& view, const Episode& episode)
{
    // Only a file of the download folder, and only under a name the episode's id may make.
    auto path = KSBDownloadRecord::finishedFilePath(episode.Id());
    if (!path)
        return;
    view.playFiles(path->parent_path(), { path->filename().string() });
}

void PlaySourceChain::playServerUrl(KSBplayVideoView& view, const std::string& url)
{
    // An address from the server may name only a network stream, never a file of this device.
    if (!view.myMedia() || !kit::MediaSource::isNetworkStream(url))
        return;
    view.setDataUrl(url);
}

void PlaySourceChain::showUnplayableAlert()
{
    auto alert = kit::AlertView::make("视频无法播放",
        kit::UserDefaults::standard().stringValue(DefaultsKey::NoticeContent), "确定");
    alert->show();
}

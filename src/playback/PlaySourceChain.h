#pragma once

#include "src/model/KSBVideoDetailListSingleModel.h"
#include "src/model/KSBVideoDetailModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class KSBplayVideoView;
class PlaySourceChainDelegate;

// The play page's sources: which source of an episode plays and how it reaches the player: the
// downloaded file (only from the download folder), an address rewritten by the play-address rule, or
// an address the server resolves from an outside page, through the page's resolution chain. A chain
// that ends after another source was chosen plays nothing. Owned by the page, shared with the
// chains on their way; main thread only.
class PlaySourceChain : public std::enable_shared_from_this<PlaySourceChain> {
public:
    using Episode = KSBVideoDetailListSingleModel;

    // Plays source `source` of `episode`, the list's episode `index`, on `view`; with no such source
    // the alert "视频无法播放" shows and the position goes back to (0, 0). `detail` names the
    // outside sites resolved through the server, which `resolver` asks at once.
    void play(PlaySourceChainDelegate& resolver, const std::shared_ptr<KSBplayVideoView>& view,
        const std::shared_ptr<Episode>& episode, std::int64_t index, std::int64_t source,
        const KSBVideoDetailModel* detail);
    // Plays the episode's finished download from the download folder, when its id names a file.
    static void playLocalEpisode(KSBplayVideoView& view, const Episode& episode);

    // Playback was prepared: a later error starts over from the episode's first source.
    void prepared() { m_source = 0; }

    std::int64_t episode() const { return m_episode; }
    std::int64_t source() const { return m_source; }
    bool complex() const { return m_complex; }
    // The source's address as the server gave it, once a source was handed to the player.
    const std::optional<std::string>& sourceUrl() const { return m_sourceUrl; }

private:
    static void playServerUrl(KSBplayVideoView& view, const std::string& url);
    static void showUnplayableAlert();

    std::int64_t m_episode { 0 };
    std::int64_t m_source { 0 };
    bool m_complex { false };
    std::optional<std::string> m_sourceUrl;
    // Counts the sources handed out, so that a resolution chain that ends after another source
    // was chosen plays nothing.
    std::uint64_t m_attempt { 0 };
};

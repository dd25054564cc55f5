#pragma once

#include "src/model/KSBVideoDetailListSingleModel.h"

#include <cstdint>
#include <memory>
#include <vector>

class KSBListVideoView;
class KSBListVideoViewDelegate;
class KSBplayVideoView;

// The play page's landscape episode list: opened over the full-screen player by its list button
// (the player's bars and the status bar go, and stay gone until a tap brings them back),
// highlighting the episode given, and closed when the page turns. Its choices go to the page.
// Owned by the page; main thread only.
class PlayLandscapeList {
public:
    using EpisodeList = std::vector<std::shared_ptr<KSBVideoDetailListSingleModel>>;

    void open(KSBplayVideoView& player, const EpisodeList& episodes, bool isVariety, std::int64_t highlighted,
        std::weak_ptr<KSBListVideoViewDelegate> delegate);
    // Takes the list last opened off the screen, if any.
    void close();

    // The list last opened.
    const std::shared_ptr<KSBListVideoView>& list() const { return m_list; }

private:
    std::shared_ptr<KSBListVideoView> m_list;
};

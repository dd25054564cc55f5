/*
 * Keeps the opener's episode numbers in range and moves them with the playing episode. Offline
 * episodes and unfinished downloads use loadNumber, and the history uses recentNumber. When both
 * flags are set, loadNumber is the one that counts.
 */
#include "src/playback/PlayInputs.h"

#include "src/store/KSBHistoryRecord.h"

#include <algorithm>

namespace {

// One past the list is refused all the same.
std::int64_t clampedEpisode(std::int64_t episode)
{
    // For example, -5 becomes -1, and any number above episodeLimit becomes episodeLimit.
    return std::clamp<std::int64_t>(episode, -1, KSBHistoryRecord::episodeLimit);
}

} // namespace

void PlayInputs::clampEpisodes()
{
    loadNumber = clampedEpisode(loadNumber);
    recentNumber = clampedEpisode(recentNumber);
}

std::optional<std::int64_t> PlayInputs::givenEpisode() const
{
    if (fromOffLine || notFinishLoad)
        return loadNumber;
    if (fromRecent)
        return recentNumber;
    return std::nullopt;
}

void PlayInputs::stepEpisode()
{
    if (fromOffLine || notFinishLoad)
        loadNumber += 1;
    else if (fromRecent)
        recentNumber += 1;
}

void PlayInputs::chooseInList(std::int64_t index)
{
    if (fromOffLine)
        loadNumber = index;
    if (fromRecent)
        recentNumber = index;
}

/*
 * Keeps two parallel lists in step: a chosen episode and its index text are added and removed
 * together, so the same position in each names the same choice.
 */
#include "src/playback/EpisodeChoice.h"

#include <algorithm>

void EpisodeChoice::toggle(std::size_t index, const std::shared_ptr<KSBVideoDetailListSingleModel>& episode)
{
    const std::string text = std::to_string(index);
    auto chosen = std::find(m_indexes.begin(), m_indexes.end(), text);
    if (chosen != m_indexes.end()) {
        // The episode at the found text's position is erased first, while `chosen` still points
        // into the index list.
        m_episodes.erase(m_episodes.begin() + (chosen - m_indexes.begin()));
        m_indexes.erase(chosen);
        return;
    }
    m_episodes.push_back(episode);
    m_indexes.push_back(text);
}

bool EpisodeChoice::isChosen(std::size_t index) const
{
    return std::find(m_indexes.begin(), m_indexes.end(), std::to_string(index)) != m_indexes.end();
}

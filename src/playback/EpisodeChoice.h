#pragma once

#include "src/model/KSBVideoDetailListSingleModel.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The episodes chosen in a picker for download, in the order chosen: the episodes and, alongside,
// their 0-based places in the list as decimal texts ("%ld"), as the download pass takes them.
class EpisodeChoice {
public:
    using Episodes = std::vector<std::shared_ptr<KSBVideoDetailListSingleModel>>;

    // Chooses the episode at `index`, or lets it go when it was chosen.
    void toggle(std::size_t index, const std::shared_ptr<KSBVideoDetailListSingleModel>& episode);
    bool isChosen(std::size_t index) const;

    const Episodes& episodes() const { return m_episodes; }
    const std::vector<std::string>& indexes() const { return m_indexes; }

private:
    Episodes m_episodes;
    std::vector<std::string> m_indexes;
};

#pragma once

#include "devserver/Addresses.h"
#include "kit/base/Value.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// The sample catalogue, read from the JSON files of the data folder: videos with their episodes
// and sources, the home page, categories, live TV, URL-resolution chains and the rules of the
// generated lists. Texts and numbers stay exactly as the files write them; placeholders become
// the server's addresses, and {"_video": id} stands for that video's list record. Keys that
// begin with "_" are the server's own and never reach a reply. Read-only once loaded.
class Catalogue {
public:
    struct LoadResult {
        std::shared_ptr<const Catalogue> catalogue;
        std::string error; // which file is missing or broken, when catalogue is empty
    };
    static LoadResult load(const std::filesystem::path& folder, const Addresses& addresses);

    // A video as lists carry it (no episodes); null for an unknown id.
    kit::Value videoRecord(std::string_view id) const;
    // The detail reply's "Data": the video with its episodes; null when unknown or deleted.
    kit::Value videoDetail(std::string_view id) const;
    const std::vector<std::string>& videoIds() const { return m_videoIds; }

    const kit::Value& home() const { return m_home; }
    const kit::Value& classes() const { return m_classes; }
    const kit::Value& live() const { return m_live; }
    const kit::Value& resolution() const { return m_resolution; }
    const kit::Value& lists() const { return m_lists; }

    const std::filesystem::path& folder() const { return m_folder; }
    const Addresses& addresses() const { return m_addresses; }

private:
    std::filesystem::path m_folder;
    Addresses m_addresses;
    std::map<std::string, kit::Value, std::less<>> m_videos;
    std::vector<std::string> m_videoIds;
    kit::Value m_home;
    kit::Value m_classes;
    kit::Value m_live;
    kit::Value m_resolution;
    kit::Value m_lists;
};

} // namespace devserver

#pragma once

#include "devserver/Catalogue.h"

#include <memory>
#include <string_view>

namespace devserver {

// The long, paged lists: a home section's "more" list, a category's filtered grid and search
// results. Their items are real videos of the catalogue's pool, renamed to show which list,
// filters, page and position they came from ("热播剧集 第2页·3 青石巷"), so a test or a person
// can see what was asked for and every item still opens a playable video.
class PagedLists {
public:
    explicit PagedLists(std::shared_ptr<const Catalogue> catalogue);

    kit::Array moreVideo(std::string_view sectionId, std::int64_t page) const;
    kit::Array videoList(std::string_view childTypeId, std::string_view order, std::string_view yearId,
        std::int64_t page) const;
    kit::Array search(std::string_view key, std::int64_t page) const;
    // Catalogue titles that contain the key, then the key with each of the catalogue's tails.
    kit::Array suggestions(std::string_view key) const;

private:
    kit::Array page(const std::string& label, std::int64_t page) const;

    std::shared_ptr<const Catalogue> m_catalogue;
};

} // namespace devserver

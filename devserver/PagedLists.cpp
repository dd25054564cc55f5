/*
 * Builds the paged lists by cycling through the catalogue's video pool. page() takes PageSize
 * consecutive pool entries for a page, wrapping around the pool, and prefixes each name with a
 * label. The public methods differ only in how they build that label from the section, filter and
 * search names. Search also honours a list of keys that yield nothing, and suggestions match
 * titles by substring.
 */
#include "devserver/PagedLists.h"

namespace devserver {

namespace {

// The "Name" of the entry whose "Id" reads as `id`, or the id itself.
std::string nameById(const kit::Value& entries, std::string_view id)
{
    if (auto* list = entries.asArray())
        for (const auto& entry : *list)
            if (entry["Id"].decimalText() == id)
                return entry["Name"].stringValue();
    return std::string(id);
}

// Order "2" and "1" get display names; any other code appears as given.
std::string orderName(std::string_view order)
{
    if (order == "2")
        return "最新";
    if (order == "1")
        return "最热";
    return std::string(order);
}

} // namespace

PagedLists::PagedLists(std::shared_ptr<const Catalogue> catalogue)
    : m_catalogue(std::move(catalogue))
{
}

kit::Array PagedLists::page(const std::string& label, std::int64_t page) const
{
    const auto& lists = m_catalogue->lists();
    auto pageSize = lists["PageSize"].integerValue();
    const auto* pool = lists["Pool"].asArray();
    // A page below 1 or past "Pages", a non-positive page size, or a missing or empty pool gives
    // an empty list.
    if (page < 1 || page > lists["Pages"].integerValue() || pageSize < 1 || !pool || pool->empty())
        return {};
    kit::Array items;
    for (std::int64_t n = 1; n <= pageSize; ++n) {
        // The position counts across pages and wraps on the pool. With PageSize 10 and a 4-video
        // pool, page 2 item 3 takes index (10 + 2) % 4 = 0.
        auto index = static_cast<std::size_t>((page - 1) * pageSize + n - 1) % pool->size();
        auto record = m_catalogue->videoRecord((*pool)[index].decimalText());
        // A pool id without a record is skipped, so that page holds fewer than PageSize items.
        if (record.isNull())
            continue;
        // With label "热播剧集", page 2 and n 3, the name becomes "热播剧集 第2页·3 " followed by the title.
        record.set("Name",
            label + " 第" + std::to_string(page) + "页·" + std::to_string(n) + " " + record["Name"].stringValue());
        items.push_back(std::move(record));
    }
    return items;
}

kit::Array PagedLists::moreVideo(std::string_view sectionId, std::int64_t pageNumber) const
{
    return page(nameById(m_catalogue->home()["HomeType"], sectionId), pageNumber);
}

kit::Array PagedLists::videoList(std::string_view childTypeId, std::string_view order, std::string_view yearId,
    std::int64_t pageNumber) const
{
    std::string child(childTypeId);
    // Every parent's children are searched. A later group that also knows the id overrides an
    // earlier match, and an unknown id stays as given.
    if (auto* groups = m_catalogue->classes()["ChildTypes"].asDictionary()) {
        for (const auto& [parent, children] : *groups) {
            auto name = nameById(children, childTypeId);
            if (name != childTypeId)
                child = name;
        }
    }
    auto label = child + "·" + orderName(order) + "·" + nameById(m_catalogue->classes()["Years"], yearId);
    return page(label, pageNumber);
}

kit::Array PagedLists::search(std::string_view key, std::int64_t pageNumber) const
{
    // A key listed in "EmptyKeys" gives an empty result on every page, whatever the pool holds.
    if (auto* emptyKeys = m_catalogue->lists()["EmptyKeys"].asArray())
        for (const auto& emptyKey : *emptyKeys)
            if (emptyKey.stringValue() == key)
                return {};
    return page("搜“" + std::string(key) + "”", pageNumber);
}

kit::Array PagedLists::suggestions(std::string_view key) const
{
    kit::Array result;
    if (key.empty())
        return result;
    // This is a byte substring test on the names, and results follow the order of videoIds().
    for (const auto& id : m_catalogue->videoIds()) {
        auto name = m_catalogue->videoRecord(id)["Name"].stringValue();
        if (name.find(key) != std::string::npos)
            result.emplace_back(name);
    }
    // The tails are appended even when no title matched.
    if (auto* tails = m_catalogue->lists()["SuggestTails"].asArray())
        for (const auto& tail : *tails)
            result.emplace_back(std::string(key) + tail.stringValue());
    return result;
}

} // namespace devserver

/*
 * Loads the sample catalogue from the data folder's JSON files into a read-only Catalogue and
 * hands out copies of its video records. load reads videos.json first and keys each video by its
 * Id, then reads the five page files in turn. Every value passes through address substitution, and
 * the page files also have each {"_video": id} replaced by a video record, so the videos must
 * already be stored by then. The first unreadable or non-JSON file ends the load with its error
 * and no catalogue.
 */
#include "devserver/Catalogue.h"

#include "kit/base/Files.h"
#include "kit/base/Json.h"

#include <optional>

namespace devserver {

namespace {

// Keys starting with an underscore mark the server's own data; an empty key never counts.
bool isServerKey(std::string_view key)
{
    return !key.empty() && key.front() == '_';
}

// Walks arrays and dictionaries depth-first and rewrites each string value through the Addresses;
// dictionary keys, numbers and booleans are left as they are.
void substituteAddresses(kit::Value& value, const Addresses& addresses)
{
    if (auto* text = value.asString()) {
        value = kit::Value(addresses.substitute(*text));
    } else if (auto* array = value.asArray()) {
        for (auto& element : *array)
            substituteAddresses(element, addresses);
    } else if (auto* dictionary = value.asDictionary()) {
        for (auto& [key, element] : *dictionary)
            substituteAddresses(element, addresses);
    }
}

// Copies a dictionary, dropping server keys and the named keys, e.g.
// {"Id":5,"_deleted":true,"VideoDetailList":[...]} with {"VideoDetailList"} gives {"Id":5}.
kit::Value withoutKeys(const kit::Value& value, std::initializer_list<std::string_view> keys)
{
    kit::Value result = kit::Dictionary {};
    for (const auto& [key, element] : *value.asDictionary()) {
        bool dropped = isServerKey(key);
        for (auto name : keys)
            dropped = dropped || key == name;
        if (!dropped)
            result.set(key, element);
    }
    return result;
}

std::optional<kit::Value> readJson(const std::filesystem::path& path, std::string& error)
{
    auto file = kit::FileStore::read(path);
    // The error names the file, so the caller can report it as it stands.
    if (file.status != kit::FileStore::Status::Ok) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    auto value = kit::Json::parse(file.bytes);
    if (!value) {
        error = "not JSON: " + path.string();
        return std::nullopt;
    }
    return value;
}

} // namespace

kit::Value Catalogue::videoRecord(std::string_view id) const
{
    auto it = m_videos.find(id);
    return it == m_videos.end() ? kit::Value() : withoutKeys(it->second, { "VideoDetailList" });
}

kit::Value Catalogue::videoDetail(std::string_view id) const
{
    auto it = m_videos.find(id);
    // Unlike videoRecord, a video flagged "_deleted" yields null here, while lists still carry its
    // record.
    if (it == m_videos.end() || it->second["_deleted"].boolValue())
        return {};
    return withoutKeys(it->second, { "Share", "Beizhu" });
}

// Replaces every {"_video": id} with the list record of that video.
static void resolveVideoReferences(kit::Value& value, const Catalogue& catalogue)
{
    if (auto* array = value.asArray()) {
        for (auto& element : *array)
            resolveVideoReferences(element, catalogue);
    } else if (auto* dictionary = value.asDictionary()) {
        // A reference is replaced whole, so its other keys are lost and are not searched; an
        // unknown id becomes null.
        if (dictionary->contains("_video")) {
            value = catalogue.videoRecord(value["_video"].stringValue());
            return;
        }
        for (auto& [key, element] : *dictionary)
            resolveVideoReferences(element, catalogue);
    }
}

Catalogue::LoadResult Catalogue::load(const std::filesystem::path& folder, const Addresses& addresses)
{
    auto catalogue = std::make_shared<Catalogue>();
    catalogue->m_folder = folder;
    catalogue->m_addresses = addresses;
    std::string error;

    auto videos = readJson(folder / "videos.json", error);
    if (!videos)
        return { nullptr, error };
    substituteAddresses(*videos, addresses);
    if (auto* array = videos->asArray()) {
        for (auto& video : *array) {
            // A missing Id or an entry that is not a dictionary fails the whole load; videoIds
            // keeps the file's order.
            auto id = video["Id"].decimalText();
            if (!video.isDictionary() || id.empty())
                return { nullptr, "videos.json: a video without an Id" };
            catalogue->m_videoIds.push_back(id);
            catalogue->m_videos[id] = std::move(video);
        }
    }

    struct Part {
        const char* file;
        kit::Value Catalogue::*member;
    };
    for (auto part : { Part { "home.json", &Catalogue::m_home }, Part { "classes.json", &Catalogue::m_classes },
             Part { "live.json", &Catalogue::m_live }, Part { "resolution.json", &Catalogue::m_resolution },
             Part { "lists.json", &Catalogue::m_lists } }) {
        auto value = readJson(folder / part.file, error);
        if (!value)
            return { nullptr, error };
        // Drops the top-level "_about" entry before the part is stored.
        value->remove("_about");
        substituteAddresses(*value, addresses);
        // Resolution runs after substitution and after every video is stored, so each reference
        // receives a record whose addresses are already substituted.
        resolveVideoReferences(*value, *catalogue);
        (*catalogue).*part.member = std::move(*value);
    }
    return { catalogue, {} };
}

} // namespace devserver

#pragma once

#include "kit/base/FileStore.h"
#include "kit/base/Json.h"
#include "kit/base/Value.h"
#include "kit/ui/View.h"

#include <cstddef>
#include <filesystem>
#include <string>

// Long lists for a devserver catalogue, as a server with a huge catalogue would send them.
namespace longlists {

// The entries of a long list in a page test: a hundred times the highest limit of ListLimits, and
// few enough that the devserver, under the sanitizers on a loaded machine, builds the reply well
// within the app's 10-second time-out (100,000 did not). The bench takes 100,000.
constexpr std::size_t kPageTestEntries = 20'000;

// `sample`'s entries repeated to `count`: each dictionary with an "Id" of its own (1, 2, ...), each
// text with its number after it, so no two entries are the same.
inline kit::Value repeated(const kit::Value& sample, std::size_t count)
{
    kit::Array list;
    list.reserve(count);
    for (std::size_t i = 0; i < count && sample.count() > 0; ++i) {
        kit::Value entry = sample[i % sample.count()];
        if (entry.isDictionary())
            entry.set("Id", static_cast<std::int64_t>(i + 1));
        else
            entry = kit::Value(entry.stringValue() + std::to_string(i + 1));
        list.push_back(std::move(entry));
    }
    return kit::Value(std::move(list));
}

// Entries of the long lists, small enough that 100,000 of them fit in one reply (a reply body is at
// most 16 MiB); pictures point at a closed port, so their loads fail at once.
inline kit::Value adEntry()
{
    return kit::Dictionary { { "Picture", "http://127.0.0.1:9/ad.png" }, { "LinkType", 2 }, { "Params", "" } };
}
inline kit::Value sectionEntry()
{
    return kit::Dictionary { { "Name", "栏目" }, { "Columns", 3 }, { "HomeVideoList", kit::Array {} } };
}
inline kit::Value tileEntry()
{
    return kit::Dictionary { { "Picture", "" } };
}
inline kit::Value hotTermEntry()
{
    return kit::Value("热词");
}
inline kit::Value filterEntry()
{
    return kit::Dictionary { { "Name", "年" } };
}
inline kit::Value categoryEntry()
{
    return kit::Dictionary { { "Name", "类" }, { "Icon", "" } };
}

// Rewrites the catalogue `file` in `folder` with its list `key` replaced by `list`.
inline bool replaceList(const std::filesystem::path& folder, const char* file, const char* key, kit::Value list)
{
    auto contents = kit::Json::parse(kit::FileStore::read(folder / file).bytes);
    if (!contents)
        return false;
    contents->set(key, std::move(list));
    return kit::FileStore::writeAtomically(folder / file, kit::Json::write(*contents));
}

// The views in a tree, its root included.
inline std::size_t viewsUnder(const kit::View& view)
{
    std::size_t count = 1;
    for (const auto& child : view.subviews())
        count += viewsUnder(*child);
    return count;
}

} // namespace longlists

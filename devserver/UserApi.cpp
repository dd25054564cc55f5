/*
 * Serves the "user" endpoints by handing named handlers to the dispatcher through the context.
 * Each handler reads request parameters, asks the catalogue, the lists or the shared state store,
 * and wraps the result with Reply. Favourites are written by getScoreCollect and read back a page
 * at a time by getCollectedVideo, both keyed by the Uid parameter.
 */
#include "devserver/UserApi.h"

#include "devserver/Reply.h"

namespace devserver {

namespace {

// Keeps empty parts, so "a,,b" gives "a", "" and "b", and "" gives one empty part; the counts of
// ids and types can then be compared.
std::vector<std::string> splitCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (auto comma = text.find(','); comma != std::string::npos; comma = text.find(',', from)) {
        parts.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

std::int64_t pageOf(const ApiRequest& request)
{
    // Pages count from 1; getCollectedVideo answers nothing for a page below 1.
    return kit::Value(request.param("Page")).integerValue();
}

} // namespace

void UserApi::install(ApiDispatcher& dispatcher, const ApiContext& context)
{
    context.install(dispatcher, "user",
        {
            { "getUid", getUid },
            { "suggestSearch",
                [](const ApiContext& c, const ApiRequest& r) {
                    return Reply::okList(c.lists->suggestions(r.param("Key")));
                } },
            { "search",
                [](const ApiContext& c, const ApiRequest& r) {
                    return Reply::okList(c.lists->search(r.param("Key"), pageOf(r)));
                } },
            { "getHotSearch",
                [](const ApiContext& c, const ApiRequest&) {
                    return Reply::okList(c.catalogue->home()["HotSearch"]);
                } },
            { "getCollectedVideo", getCollectedVideo },
            { "getScoreCollect", getScoreCollect },
        });
}

kit::Value UserApi::getUid(const ApiContext& context, const ApiRequest& request)
{
    // Starts from the catalogue's registration settings with test overrides applied, then adds
    // Uid, which replaces any setting of that name.
    auto data = context.state->registrationSettings(context.catalogue->home()["Registration"]);
    data.set("Uid", context.state->registerDevice(request.param("Device")));
    return Reply::ok(std::move(data));
}

kit::Value UserApi::getCollectedVideo(const ApiContext& context, const ApiRequest& request)
{
    auto favourites = context.state->favourites(request.param("Uid"));
    // The page size is at least 1, so a missing or zero CollectedPageSize still pages. With size
    // 10, page 2 covers indices 10 to 19, cut at the end of the list.
    auto pageSize = std::max<std::int64_t>(1, context.catalogue->lists()["CollectedPageSize"].integerValue());
    auto page = pageOf(request);
    kit::Array records;
    for (auto index = (page - 1) * pageSize;
         page >= 1 && index < page * pageSize && index < static_cast<std::int64_t>(favourites.size()); ++index) {
        const auto& favourite = favourites[static_cast<std::size_t>(index)];
        auto record = context.catalogue->videoRecord(favourite.videoId);
        if (record.isNull()) {
            // A favourite the catalogue does not know still shows up, as a server would keep it.
            record.set("Id", favourite.videoId);
            record.set("Name", "未知影片");
            record.set("ThirdType", favourite.thirdType);
        }
        records.push_back(std::move(record));
    }
    return Reply::okList(std::move(records));
}

kit::Value UserApi::getScoreCollect(const ApiContext& context, const ApiRequest& request)
{
    auto ids = splitCommas(request.param("VideoId"));
    auto thirdTypes = splitCommas(request.param("ThirdType"));
    const auto& type = request.param("Type");
    // Refused when VideoId is empty, when the counts differ ("1,2" with ThirdType "a"), or when
    // Type is neither "1" (add) nor "0" (remove).
    if (request.param("VideoId").empty() || ids.size() != thirdTypes.size() || (type != "0" && type != "1"))
        return Reply::refused("参数错误");
    const auto& uid = request.param("Uid");
    // Added in reverse, so that the first id of the list ends up first among the favourites.
    for (auto i = ids.size(); i-- > 0;) {
        // Both Type values were checked above, so anything not "1" here is "0".
        if (type == "1")
            context.state->addFavourite(uid, { ids[i], thirdTypes[i] });
        else
            context.state->removeFavourite(uid, ids[i]);
    }
    return Reply::ok(kit::Dictionary {});
}

} // namespace devserver

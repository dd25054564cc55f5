/*
 * Serves the live endpoints from the catalogue's live data. It returns the categories as stored, a
 * category's channels with what is on now, and one channel's stream with its schedule. Programme
 * times come from LiveSchedule, built around the server clock, so a stopped clock gives the same
 * programmes on every call.
 */
#include "devserver/ZhiboApi.h"

#include "devserver/LiveSchedule.h"
#include "devserver/Reply.h"

namespace devserver {

void ZhiboApi::install(ApiDispatcher& dispatcher, const ApiContext& context)
{
    context.install(dispatcher, "zhibo",
        {
            { "getClass",
                [](const ApiContext& c, const ApiRequest&) { return Reply::okList(c.catalogue->live()["Classes"]); } },
            { "getZhiBoList", getZhiBoList },
            { "getZhiBoDetail", getZhiBoDetail },
        });
}

std::optional<std::string> ZhiboApi::nowProgram(const kit::Value& channel, double now)
{
    // The order decides: NoNowProgram outweighs a fixed NowProgram, and a fixed NowProgram
    // outweighs the schedule.
    if (channel["NoNowProgram"].boolValue())
        return std::nullopt;
    if (channel.contains("NowProgram"))
        return channel["NowProgram"].stringValue();
    return LiveSchedule::build(channel["Schedule"], now).nowProgram;
}

kit::Value ZhiboApi::getZhiBoList(const ApiContext& context, const ApiRequest& request)
{
    kit::Array list;
    // Read once, so every channel in one reply is judged at the same moment.
    auto now = context.clock->now();
    // A category id missing from Channels, or one whose value is not an array, gives an empty list
    // rather than a refusal.
    if (auto* channels = context.catalogue->live()["Channels"][request.param("Id")].asArray()) {
        for (const auto& channel : *channels) {
            kit::Value entry;
            entry.set("Id", channel["Id"]);
            entry.set("Name", channel["Name"]);
            if (auto program = nowProgram(channel, now))
                entry.set("NowProgram", *program);
            entry.set("Picture", channel["Picture"]);
            list.push_back(std::move(entry));
        }
    }
    return Reply::okList(std::move(list));
}

kit::Value ZhiboApi::getZhiBoDetail(const ApiContext& context, const ApiRequest& request)
{
    if (auto* categories = context.catalogue->live()["Channels"].asDictionary()) {
        for (const auto& [category, channels] : *categories) {
            if (!channels.isArray())
                continue;
            for (const auto& channel : *channels.asArray()) {
                // The channel's Id, as decimal text, is compared with the Id parameter; the first
                // match in any category is answered.
                if (channel["Id"].decimalText() != request.param("Id"))
                    continue;
                auto now = context.clock->now();
                kit::Value data;
                data.set("ZhiboUrl", channel["ZhiboUrl"]);
                // The schedule and the current programme use the same now, so they agree with each
                // other.
                data.set("ZhiboProgram", LiveSchedule::build(channel["Schedule"], now).programmes);
                if (auto program = nowProgram(channel, now))
                    data.set("NowProgram", *program);
                return Reply::ok(std::move(data));
            }
        }
    }
    // No channel in any category has that id.
    return Reply::refused("频道不存在");
}

} // namespace devserver

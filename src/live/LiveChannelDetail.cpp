#include "src/live/LiveChannelDetail.h"

std::optional<LiveChannelDetail> LiveChannelDetail::from(const kit::Value& reply)
{
    const kit::Value& data = reply["Data"];
    const std::string* url = data["ZhiboUrl"][std::size_t { 0 }]["Url"].asString();
    if (!url || url->empty())
        return std::nullopt;
    LiveChannelDetail detail { *url, ProgrammeSchedule::from(data["ZhiboProgram"]), std::nullopt };
    if (const std::string* name = data["NowProgram"].asString())
        detail.nowProgram = *name;
    return detail;
}

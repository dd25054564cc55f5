#include "src/live/LiveChannelDetail.h"

#include "kit/media/MediaSource.h"

std::optional<LiveChannelDetail> LiveChannelDetail::from(const kit::Value& reply)
{
    const kit::Value& data = reply["Data"];
    const std::string* url = data["ZhiboUrl"][std::size_t { 0 }]["Url"].asString();
    // A server's address may name only a network stream, never a file of this device.
    if (!url || !kit::MediaSource::isNetworkStream(*url))
        return std::nullopt;
    LiveChannelDetail detail { *url, ProgrammeSchedule::from(data["ZhiboProgram"]), std::nullopt };
    if (const std::string* name = data["NowProgram"].asString())
        detail.nowProgram = *name;
    return detail;
}

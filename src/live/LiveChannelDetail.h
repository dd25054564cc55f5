#pragma once

#include "kit/base/Value.h"
#include "src/live/ProgrammeSchedule.h"

#include <optional>
#include <string>

// What the live player takes from a "getZhiBoDetail" reply: the stream to play, the schedule and
// the programme the server named as on air.
struct LiveChannelDetail {
    // The first "ZhiboUrl" entry's "Url", exactly as sent.
    std::string streamUrl;
    ProgrammeSchedule schedule;
    // "NowProgram" when it is a text.
    std::optional<std::string> nowProgram;

    // Nothing when the reply has no stream to play: no first "ZhiboUrl" entry, or its "Url" is not
    // a text naming a network stream (a file of this device is never played from a server's word).
    static std::optional<LiveChannelDetail> from(const kit::Value& reply);
};

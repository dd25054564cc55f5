#pragma once

#include "devserver/ApiContext.h"
#include "devserver/ApiDispatcher.h"

#include <optional>
#include <string>

namespace devserver {

// "/API/zhibo": live categories, a category's channels and a channel's stream and schedule, the
// schedule laid out around the server clock.
class ZhiboApi {
public:
    static void install(ApiDispatcher& dispatcher, const ApiContext& context);

private:
    static kit::Value getZhiBoList(const ApiContext&, const ApiRequest&);
    static kit::Value getZhiBoDetail(const ApiContext&, const ApiRequest&);
    // The channel's fixed "NowProgram", else the one on air by its schedule; nothing for a
    // channel that sends none.
    static std::optional<std::string> nowProgram(const kit::Value& channel, double now);
};

} // namespace devserver

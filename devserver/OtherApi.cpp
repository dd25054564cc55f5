#include "devserver/OtherApi.h"

#include "devserver/Reply.h"

namespace devserver {

void OtherApi::install(ApiDispatcher& dispatcher, const ApiContext& context)
{
    auto add = [&](const char* method, kit::Value (*handler)(const ApiContext&, const ApiRequest&)) {
        dispatcher.add("other", method, [context, handler](const ApiRequest& request) { return handler(context, request); });
    };
    add("getNotice", [](const ApiContext& c, const ApiRequest&) { return Reply::ok(c.catalogue->home()["Notice"]); });
    add("getThirdVideoRequest", [](const ApiContext& c, const ApiRequest& r) { return c.chains->thirdVideoRequest(r); });
    add("parseVideoUrl", [](const ApiContext& c, const ApiRequest& r) { return c.chains->parseVideoUrl(r); });
    add("getIntersection", getIntersection);
    // The years travel as "Data" itself, not inside "data".
    add("getYearList", [](const ApiContext& c, const ApiRequest&) { return Reply::ok(c.catalogue->classes()["Years"]); });
}

kit::Value OtherApi::getIntersection(const ApiContext& context, const ApiRequest& request)
{
    kit::Array records;
    if (auto* ids = context.catalogue->home()["Topics"][request.param("Id")]["Videos"].asArray())
        for (const auto& id : *ids)
            records.push_back(context.catalogue->videoRecord(id.decimalText()));
    return Reply::okList(std::move(records));
}

} // namespace devserver

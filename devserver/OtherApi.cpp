/*
 * Registers the "other" endpoints with the dispatcher. The notice and the year list come straight
 * from the catalogue, URL resolution goes to the resolution chains, and getIntersection turns a
 * topic's video ids into full records.
 */
#include "devserver/OtherApi.h"

#include "devserver/Reply.h"

namespace devserver {

void OtherApi::install(ApiDispatcher& dispatcher, const ApiContext& context)
{
    context.install(dispatcher, "other",
        {
            { "getNotice",
                [](const ApiContext& c, const ApiRequest&) { return Reply::ok(c.catalogue->home()["Notice"]); } },
            { "getThirdVideoRequest",
                [](const ApiContext& c, const ApiRequest& r) { return c.chains->thirdVideoRequest(r); } },
            { "parseVideoUrl", [](const ApiContext& c, const ApiRequest& r) { return c.chains->parseVideoUrl(r); } },
            { "getIntersection", getIntersection },
            // The years travel as "Data" itself, not inside "data".
            { "getYearList",
                [](const ApiContext& c, const ApiRequest&) { return Reply::ok(c.catalogue->classes()["Years"]); } },
        });
}

kit::Value OtherApi::getIntersection(const ApiContext& context, const ApiRequest& request)
{
    kit::Array records;
    // A topic that is missing, or has no "Videos" array, answers an empty list rather than a
    // refusal. Each id is looked up by its decimal text.
    if (auto* ids = context.catalogue->home()["Topics"][request.param("Id")]["Videos"].asArray())
        for (const auto& id : *ids)
            records.push_back(context.catalogue->videoRecord(id.decimalText()));
    return Reply::okList(std::move(records));
}

} // namespace devserver

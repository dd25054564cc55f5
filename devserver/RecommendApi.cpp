#include "devserver/RecommendApi.h"

#include "devserver/Reply.h"

namespace devserver {

// Registers the "recommend" endpoints. The home-page lists are taken from the catalogue as stored,
// "more" lists are paged by PagedLists, the detail carries the resolution extra, and the favourite
// check asks the shared state. The lists pass through okList, so a missing catalogue entry answers
// an empty list instead of a refusal.
void RecommendApi::install(ApiDispatcher& dispatcher, const ApiContext& context)
{
    context.install(dispatcher, "recommend",
        {
            { "getAdList",
                [](const ApiContext& c, const ApiRequest&) { return Reply::okList(c.catalogue->home()["AdList"]); } },
            { "getHomeAd",
                [](const ApiContext& c, const ApiRequest&) { return Reply::okList(c.catalogue->home()["HomeAd"]); } },
            { "getHomeType",
                [](const ApiContext& c, const ApiRequest&) { return Reply::okList(c.catalogue->home()["HomeType"]); } },
            { "getMoreVideo",
                [](const ApiContext& c, const ApiRequest& r) {
                    // "Type" is the home section id whose name heads every item's label. The
                    // "Page" text is read as an integer through kit::Value.
                    return Reply::okList(
                        c.lists->moreVideo(r.param("Type"), kit::Value(r.param("Page")).integerValue()));
                } },
            { "getVideoDetail", getVideoDetail },
            { "isCollect",
                [](const ApiContext& c, const ApiRequest& r) {
                    // A non-favourite answers as a refusal and a favourite as ok with an empty
                    // object, so clients read the answer from IsPost alone.
                    if (!c.state->isFavourite(r.param("Uid"), r.param("Id")))
                        return Reply::refused("未收藏");
                    return Reply::ok(kit::Dictionary {});
                } },
        });
}

kit::Value RecommendApi::getVideoDetail(const ApiContext& context, const ApiRequest& request)
{
    // "Extra" stands beside "Data", and comes even when the video is gone.
    auto reply = Reply::ok(context.catalogue->videoDetail(request.param("Id")));
    // This is set after Reply::ok, so it sits at the envelope's top level beside IsPost and Data.
    reply.set("Extra", context.catalogue->resolution()["Extra"]);
    return reply;
}

} // namespace devserver

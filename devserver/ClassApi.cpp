/*
 * Registers the three "class" methods. Two of them read categories straight from classes.json, and
 * getVideoList takes a paged grid from the generated lists and adds the category's column.
 */
#include "devserver/ClassApi.h"

#include "devserver/Reply.h"

namespace devserver {

void ClassApi::install(ApiDispatcher& dispatcher, const ApiContext& context)
{
    context.install(dispatcher, "class",
        {
            { "getClass",
                [](const ApiContext& c, const ApiRequest&) {
                    return Reply::okList(c.catalogue->classes()["Classes"]);
                } },
            { "getFirstChildType",
                [](const ApiContext& c, const ApiRequest& r) {
                    return Reply::okList(c.catalogue->classes()["ChildTypes"][r.param("ParentId")]);
                } },
            { "getVideoList", getVideoList },
        });
}

kit::Value ClassApi::getVideoList(const ApiContext& context, const ApiRequest& request)
{
    auto reply = Reply::okList(context.lists->videoList(request.param("VideoType"), request.param("Order"),
        request.param("YearId"), kit::Value(request.param("Page")).integerValue()));
    // A Column is added only when classes.json has a Columns entry for this VideoType; Data is
    // copied, changed and set back.
    const auto& column = context.catalogue->classes()["Columns"][request.param("VideoType")];
    if (!column.isNull()) {
        auto data = reply["Data"];
        data.set("Column", column);
        reply.set("Data", std::move(data));
    }
    return reply;
}

} // namespace devserver

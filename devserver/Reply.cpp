/*
 * Builds the envelope every API answer shares. ok wraps data with IsPost true, okList first nests
 * the list under "data", and refused sets IsPost false with an optional error.
 */
#include "devserver/Reply.h"

namespace devserver {

kit::Value Reply::ok(kit::Value data)
{
    kit::Value reply;
    reply.set("IsPost", true);
    reply.set("Data", std::move(data));
    return reply;
}

kit::Value Reply::okList(kit::Value list)
{
    kit::Value data;
    data.set("data", list.isArray() ? std::move(list) : kit::Value(kit::Array {}));
    return ok(std::move(data));
}

kit::Value Reply::refused(const std::string& error)
{
    kit::Value reply;
    reply.set("IsPost", false);
    if (!error.empty())
        reply.set("Error", error);
    return reply;
}

} // namespace devserver

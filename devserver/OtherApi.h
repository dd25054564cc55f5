#pragma once

#include "devserver/ApiContext.h"
#include "devserver/ApiDispatcher.h"

namespace devserver {

// "/API/other": the notice, URL resolution, topics and years.
class OtherApi {
public:
    static void install(ApiDispatcher& dispatcher, const ApiContext& context);

private:
    static kit::Value getIntersection(const ApiContext&, const ApiRequest&);
};

} // namespace devserver

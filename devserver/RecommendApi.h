#pragma once

#include "devserver/ApiContext.h"
#include "devserver/ApiDispatcher.h"

namespace devserver {

// "/API/recommend": the home page, "more" lists, a video's detail and the favourite query.
class RecommendApi {
public:
    static void install(ApiDispatcher& dispatcher, const ApiContext& context);

private:
    static kit::Value getVideoDetail(const ApiContext&, const ApiRequest&);
};

} // namespace devserver

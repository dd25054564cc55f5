/*
 * Declares the user endpoint handlers. install passes them to the dispatcher through the context,
 * and each one is called with that context and the request.
 */
#pragma once

#include "devserver/ApiContext.h"
#include "devserver/ApiDispatcher.h"

namespace devserver {

// "/API/user": registration, search, hot terms and favourites.
class UserApi {
public:
    static void install(ApiDispatcher& dispatcher, const ApiContext& context);

private:
    static kit::Value getUid(const ApiContext&, const ApiRequest&);
    static kit::Value getCollectedVideo(const ApiContext&, const ApiRequest&);
    static kit::Value getScoreCollect(const ApiContext&, const ApiRequest&);
};

} // namespace devserver

#include "devserver/ApiContext.h"

namespace devserver {

void ApiContext::install(ApiDispatcher& dispatcher, const char* endpoint,
    std::initializer_list<std::pair<const char*, Handler>> handlers) const
{
    for (auto [method, handler] : handlers)
        dispatcher.add(endpoint, method, [context = *this, handler](const ApiRequest& request) { return handler(context, request); });
}

} // namespace devserver

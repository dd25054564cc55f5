#include "devserver/ApiContext.h"

namespace devserver {

void ApiContext::install(ApiDispatcher& dispatcher, const char* endpoint,
    std::initializer_list<std::pair<const char*, Handler>> handlers) const
{
    // `handler = handler`: clang 14 (clang-tidy's) cannot capture a structured binding by name.
    for (const auto& [method, handler] : handlers)
        dispatcher.add(endpoint, method,
            [context = *this, handler = handler](const ApiRequest& request) { return handler(context, request); });
}

} // namespace devserver

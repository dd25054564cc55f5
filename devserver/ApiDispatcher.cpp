/*
 * Keeps one handler for each endpoint and Method pair, and sends each request to its handler.
 */
#include "devserver/ApiDispatcher.h"

#include "devserver/Reply.h"
#include "devserver/Signature.h"

namespace devserver {

void ApiDispatcher::add(std::string endpoint, std::string method, Handler handler)
{
    // Adding the same pair a second time replaces the earlier handler.
    m_handlers[{ std::move(endpoint), std::move(method) }] = std::move(handler);
}

bool ApiDispatcher::knows(std::string_view endpoint, std::string_view method) const
{
    return m_handlers.find(std::pair { std::string(endpoint), std::string(method) }) != m_handlers.end();
}

kit::Value ApiDispatcher::dispatch(const ApiRequest& request) const
{
    auto it = m_handlers.find(std::pair { request.endpoint, request.method() });
    if (it == m_handlers.end())
        return Reply::refused("未知的接口方法");
    // The pair is checked before the Sign, so an unknown Method gets that refusal text even when
    // its Sign is bad.
    if (!Signature::isValid(request))
        return Reply::refused("签名错误");
    return it->second(request);
}

} // namespace devserver

#pragma once

#include "devserver/ApiRequest.h"
#include "kit/base/Value.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace devserver {

// Finds the handler of an endpoint's Method and answers with its reply envelope. A request whose
// Sign does not match, or whose Method the endpoint does not know, is refused with an Error text.
// The same Method may live on two endpoints with different meanings ("getClass").
class ApiDispatcher {
public:
    using Handler = std::function<kit::Value(const ApiRequest&)>;

    void add(std::string endpoint, std::string method, Handler handler);
    bool knows(std::string_view endpoint, std::string_view method) const;
    kit::Value dispatch(const ApiRequest& request) const;

private:
    std::map<std::pair<std::string, std::string>, Handler, std::less<>> m_handlers;
};

} // namespace devserver

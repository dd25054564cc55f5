#pragma once

#include "kit/base/Value.h"

#include <functional>
#include <optional>
#include <string>

// The completion of every API operation and of the raw page fetch, always run once on the main
// thread: whether it succeeded; the result (the whole reply object of an API operation, the page
// text of a page fetch, null for nothing); and a message (the failure's text, "请求成功" on a page
// fetch's success, nothing on an API operation's success).
using KSBNetResultBlock
    = std::function<void(bool isSuccess, const kit::Value& result, const std::optional<std::string>& message)>;

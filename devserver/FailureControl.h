#pragma once

#include "devserver/FailureRule.h"
#include "kit/base/Value.h"

#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace devserver {

// The failure rules in force. The newest rule that matches a request wins; a counted rule wears
// out. Safe from any request thread.
class FailureControl {
public:
    void add(FailureRule rule);
    void clear();
    // The rule to apply to this request, counting it as used.
    std::optional<FailureRule> take(std::string_view endpoint, std::string_view method);
    kit::Value describe() const;

private:
    mutable std::mutex m_mutex;
    std::vector<FailureRule> m_rules;
};

} // namespace devserver

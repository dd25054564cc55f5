/*
 * Keeps the failure rules behind one mutex. Request threads call take to get the rule to apply,
 * while add, clear and describe change or list the set.
 */
#include "devserver/FailureControl.h"

namespace devserver {

void FailureControl::add(FailureRule rule)
{
    std::lock_guard guard(m_mutex);
    m_rules.push_back(std::move(rule));
}

void FailureControl::clear()
{
    std::lock_guard guard(m_mutex);
    m_rules.clear();
}

std::optional<FailureRule> FailureControl::take(std::string_view endpoint, std::string_view method)
{
    std::lock_guard guard(m_mutex);
    // Walks from the back, so the last-added match wins. The copy is made before counting, so the
    // caller sees the count as it was. A rule at -1 is never decremented, and std::next(it).base()
    // is the forward iterator to this same element.
    for (auto it = m_rules.rbegin(); it != m_rules.rend(); ++it) {
        if (!it->matches(endpoint, method))
            continue;
        FailureRule rule = *it;
        if (it->remaining > 0 && --it->remaining == 0)
            m_rules.erase(std::next(it).base());
        return rule;
    }
    return std::nullopt;
}

kit::Value FailureControl::describe() const
{
    std::lock_guard guard(m_mutex);
    kit::Value rules = kit::Array {};
    for (const auto& rule : m_rules)
        rules.append(rule.describe());
    return rules;
}

} // namespace devserver

/*
 * Stores keyed callbacks in a State shared with the handles; observe adds an entry under a new id,
 * and releasing its handle erases that entry, unless the State is already gone.
 */
#include "kit/ui/PropertyObservers.h"

#include <algorithm>

namespace kit {

class PropertyObservers::Handle final : public Observation {
public:
    Handle(std::weak_ptr<State> state, int id)
        : m_state(std::move(state))
        , m_id(id)
    {
    }
    ~Handle() override
    {
        if (auto state = m_state.lock())
            std::erase_if(state->entries, [this](const Entry& entry) { return entry.id == m_id; });
    }

private:
    std::weak_ptr<State> m_state;
    int m_id { 0 };
};

PropertyObservers::PropertyObservers()
    : m_state(std::make_shared<State>())
{
}

PropertyObservers::~PropertyObservers() = default;

std::shared_ptr<Observation> PropertyObservers::observe(std::string key, Callback callback)
{
    // Ids count up from 1, so a handle erases only its own entry.
    int id = m_state->nextId++;
    m_state->entries.push_back({ id, std::move(key), std::make_shared<Callback>(std::move(callback)) });
    return std::make_shared<Handle>(m_state, id);
}

void PropertyObservers::notify(std::string_view key)
{
    // A callback may add or drop observations: the ones added now wait for the next change,
    // the ones dropped are not called.
    std::vector<int> ids;
    for (const Entry& entry : m_state->entries)
        if (entry.key == key)
            ids.push_back(entry.id);
    // The copy keeps State alive should a callback destroy this object; ids are looked up afresh.
    auto state = m_state;
    for (int id : ids) {
        auto it = std::find_if(state->entries.begin(), state->entries.end(),
            [id](const Entry& e) { return e.id == id; });
        if (it == state->entries.end())
            continue;
        // The copy keeps the callback alive while it runs, even if it drops its own entry.
        auto callback = it->callback;
        if (*callback)
            (*callback)(key);
    }
}

} // namespace kit

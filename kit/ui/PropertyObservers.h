#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Stops its observation when released.
class Observation {
public:
    virtual ~Observation() = default;
};

// Plain callbacks for the few properties that pages observe by name (a view's "hidden", a tab
// item's "title" and images). Each set of an observed property notifies, changed or not.
class PropertyObservers {
public:
    using Callback = std::function<void(std::string_view key)>;

    PropertyObservers();
    ~PropertyObservers();
    PropertyObservers(const PropertyObservers&) = delete;
    PropertyObservers& operator=(const PropertyObservers&) = delete;

    // Keep the returned handle for as long as the callback should run.
    [[nodiscard]] std::shared_ptr<Observation> observe(std::string key, Callback callback);
    void notify(std::string_view key);

private:
    struct Entry {
        int id { 0 };
        std::string key;
        std::shared_ptr<Callback> callback;
    };
    struct State {
        std::vector<Entry> entries;
        int nextId { 1 };
    };
    class Handle;
    std::shared_ptr<State> m_state;
};

} // namespace kit

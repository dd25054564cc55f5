#pragma once

#include "kit/ui/ReusableView.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit {

// The views a list keeps for reuse, by reuse identifier, and the makers registered for them.
class ReusePool {
public:
    using Factory = std::function<std::shared_ptr<ReusableView>()>;

    // A later registration under the same identifier replaces the earlier one.
    void registerFactory(const std::string& identifier, Factory factory);
    // The same for a list's own kind of view (a table's cells); an empty maker unregisters.
    template<typename T>
    void registerFactoryOf(const std::string& identifier, std::function<std::shared_ptr<T>()> factory)
    {
        if (!factory)
            return registerFactory(identifier, nullptr);
        registerFactory(identifier,
            [factory = std::move(factory)]() -> std::shared_ptr<ReusableView> { return factory(); });
    }
    bool isRegistered(const std::string& identifier) const;

    // Takes a view off the screen: out of its list, and kept for reuse.
    void recycle(const std::shared_ptr<ReusableView>& view);
    // A kept view of that identifier, made ready by its prepareForReuse; else, when a maker is
    // registered, a new one carrying the identifier; else nothing.
    std::shared_ptr<ReusableView> dequeue(const std::string& identifier);
    // The same as the list's own kind of view; nothing when the view is of another kind.
    template<typename T>
    std::shared_ptr<T> dequeueOf(const std::string& identifier)
    {
        return std::dynamic_pointer_cast<T>(dequeue(identifier));
    }

    void clear() { m_free.clear(); }

private:
    // One without an identifier is let go.
    void enqueue(std::shared_ptr<ReusableView> view);

    std::map<std::string, Factory> m_factories;
    std::map<std::string, std::vector<std::shared_ptr<ReusableView>>> m_free;
};

} // namespace kit

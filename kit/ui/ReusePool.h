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
    bool isRegistered(const std::string& identifier) const;

    // A view that left the screen; one without an identifier is let go.
    void enqueue(std::shared_ptr<ReusableView> view);
    // A kept view of that identifier, made ready by its prepareForReuse; else, when a maker is
    // registered, a new one carrying the identifier; else nothing.
    std::shared_ptr<ReusableView> dequeue(const std::string& identifier);

    void clear() { m_free.clear(); }

private:
    std::map<std::string, Factory> m_factories;
    std::map<std::string, std::vector<std::shared_ptr<ReusableView>>> m_free;
};

} // namespace kit

#pragma once

#include "kit/ui/Touch.h"
#include "kit/ui/View.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kit {

// The views a list shows, by key (a row, an item, a section's header). Each layout pass names
// the keys on screen: views whose key left are handed to `leave` (back to a reuse pool), keys
// that came get a view from `make` (which may give none, remembered until the key leaves), and
// every view on screen is placed.
template<typename Key, typename ViewType>
class VisibleSet {
public:
    using Make = std::function<std::shared_ptr<ViewType>(const Key&)>;
    using Place = std::function<void(ViewType&, const Key&)>;
    using Leave = std::function<void(const std::shared_ptr<ViewType>&)>;

    // `wanted` is sorted.
    void update(const std::vector<Key>& wanted, const Make& make, const Place& place, const Leave& leave)
    {
        for (auto it = m_views.begin(); it != m_views.end();) {
            if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
                ++it;
                continue;
            }
            auto view = std::move(it->second);
            it = m_views.erase(it);
            if (view)
                leave(view);
        }
        for (const Key& key : wanted) {
            auto found = m_views.find(key);
            if (found == m_views.end())
                found = m_views.emplace(key, make(key)).first;
            if (found->second)
                place(*found->second, key);
        }
    }

    void clear(const Leave& leave)
    {
        auto views = std::move(m_views);
        m_views.clear();
        for (auto& [key, view] : views)
            if (view)
                leave(view);
    }

    std::shared_ptr<ViewType> find(const Key& key) const
    {
        auto found = m_views.find(key);
        return found == m_views.end() ? nullptr : found->second;
    }

    std::optional<Key> keyOf(const View& view) const
    {
        for (const auto& [key, shown] : m_views)
            if (shown.get() == &view)
                return key;
        return std::nullopt;
    }

    // The key of the view that the touch landed in (or in a view inside it), among the list's
    // direct subviews.
    std::optional<Key> keyUnder(const Touch& touch, const View& list) const
    {
        for (auto view = touch.view.lock(); view && view.get() != &list; view = view->superview())
            if (view->superview().get() == &list)
                return keyOf(*view);
        return std::nullopt;
    }

    std::vector<Key> keys() const
    {
        std::vector<Key> keys;
        for (const auto& [key, view] : m_views)
            if (view)
                keys.push_back(key);
        return keys;
    }

    std::vector<std::shared_ptr<ViewType>> views() const
    {
        std::vector<std::shared_ptr<ViewType>> views;
        for (const auto& [key, view] : m_views)
            if (view)
                views.push_back(view);
        return views;
    }

private:
    std::map<Key, std::shared_ptr<ViewType>> m_views;
};

} // namespace kit

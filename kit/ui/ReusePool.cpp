/*
 * Keeps one stack of free views per reuse identifier and one maker per identifier. recycle
 * detaches a view and pushes it. dequeue pops the most recently recycled view and calls its
 * prepareForReuse, and uses the maker only when the stack is empty.
 */
#include "kit/ui/ReusePool.h"

namespace kit {

void ReusePool::registerFactory(const std::string& identifier, Factory factory)
{
    m_factories[identifier] = std::move(factory);
}

bool ReusePool::isRegistered(const std::string& identifier) const
{
    auto it = m_factories.find(identifier);
    // A registration that holds an empty maker counts as none.
    return it != m_factories.end() && it->second;
}

void ReusePool::enqueue(std::shared_ptr<ReusableView> view)
{
    if (!view || view->reuseIdentifier().empty())
        return;
    auto& free = m_free[view->reuseIdentifier()];
    free.push_back(std::move(view));
}

void ReusePool::recycle(const std::shared_ptr<ReusableView>& view)
{
    view->removeFromSuperview();
    enqueue(view);
}

std::shared_ptr<ReusableView> ReusePool::dequeue(const std::string& identifier)
{
    auto& free = m_free[identifier];
    if (!free.empty()) {
        auto view = std::move(free.back());
        free.pop_back();
        view->prepareForReuse();
        return view;
    }
    if (!isRegistered(identifier))
        return nullptr;
    auto view = m_factories[identifier]();
    // The pool stamps the identifier here, so a maker need not set it.
    if (view)
        view->m_reuseIdentifier = identifier;
    return view;
}

} // namespace kit

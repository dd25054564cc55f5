#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// A callback that calls `method` on `object` while it lives and does nothing once it has gone, so
// a control, gesture or completion never keeps its page or view alive. The callback's arguments
// are passed on when the method takes them and dropped when it takes none (a button's sender).
template<typename Object, typename Method>
auto weakCall(const std::shared_ptr<Object>& object, Method method)
{
    return [weak = std::weak_ptr<Object>(object), method](auto&&... args) {
        auto self = weak.lock();
        if (!self)
            return;
        // The second test does not depend on `args`, so a compiler may decide it (and drop its
        // branch) as soon as weakCall is instantiated; a plain `else` there would be checked for
        // every method, which clang rejects.
        if constexpr (std::is_invocable_v<Method, Object&, decltype(args)...>)
            std::invoke(method, *self, std::forward<decltype(args)>(args)...);
        else if constexpr (std::is_invocable_v<Method, Object&>)
            std::invoke(method, *self);
        else
            static_assert(std::is_invocable_v<Method, Object&, decltype(args)...>,
                "the method takes the callback's arguments or none");
    };
}

// The shared pointer that owns `object`, as the object's own class: for an object whose
// `shared_from_this` comes from a base class (every view and page), so a member can hand itself to
// `weakCall`, a delegate slot or a completion.
template<typename Object>
std::shared_ptr<Object> sharedFrom(Object* object)
{
    return std::static_pointer_cast<Object>(object->shared_from_this());
}

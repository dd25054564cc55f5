#pragma once

#include "kit/ui/BarButtonItem.h"

#include <functional>
#include <memory>

// Bar items the app makes itself.
namespace UIBarButtonItemKSB {

// The back item of every pushed page: the back arrow and "返回" in white, 50 × 44 points, running
// `action` when tapped.
std::shared_ptr<kit::BarButtonItem> itemOfBack(std::function<void()> action);

// The same, calling `action` on `target` for as long as the target lives.
template<typename Target>
std::shared_ptr<kit::BarButtonItem> itemOfBackWithTarget(const std::shared_ptr<Target>& target,
    void (Target::*action)())
{
    return itemOfBack([weak = std::weak_ptr<Target>(target), action] {
        if (auto strong = weak.lock())
            (strong.get()->*action)();
    });
}

} // namespace UIBarButtonItemKSB

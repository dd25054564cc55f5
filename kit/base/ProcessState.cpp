#include "kit/base/ProcessState.h"

#include "kit/base/MainThread.h"
#include "kit/base/NeverDestroyed.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace kit {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::pair<ProcessState::Stage, std::function<void()>>> resets;
};

Registry& registry()
{
    // Singletons made during static destruction may still register.
    static NeverDestroyed<Registry> registry;
    return *registry;
}

} // namespace

void ProcessState::onReset(Stage stage, std::function<void()> reset)
{
    auto& state = registry();
    std::lock_guard lock(state.mutex);
    state.resets.emplace_back(stage, std::move(reset));
}

void ProcessState::resetAll()
{
    KIT_ASSERT_MAIN_THREAD();
    // A copy, run without the lock: a reset may make (and so register) another object, which
    // starts fresh anyway.
    std::vector<std::pair<Stage, std::function<void()>>> resets;
    {
        auto& state = registry();
        std::lock_guard lock(state.mutex);
        resets = state.resets;
    }
    std::stable_sort(resets.begin(), resets.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [stage, reset] : resets)
        reset();
}

} // namespace kit

/*
 * Records and plays block animations. `animate` pushes a block and a completion group, then runs
 * the changes. Views report each change through `propertyChanged`, which, while the innermost
 * block records, adds a running animation from the value the screen shows now to the new one. A
 * group ends finished when a timer fires after duration plus delay, or not finished when its last
 * live animation is replaced or removed. `presented` reads the eased value at the run loop's
 * current time.
 */
#include "kit/ui/Animator.h"

#include "kit/base/MainThread.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"
#include "kit/base/RunLoop.h"

#include <algorithm>

namespace kit {

namespace {

double eased(AnimationCurve curve, double t)
{
    switch (curve) {
    case AnimationCurve::EaseInOut:
        // Smoothstep: t = 0.25 gives 0.15625, t = 0.5 gives 0.5.
        return t * t * (3 - 2 * t);
    case AnimationCurve::EaseIn:
        return t * t;
    case AnimationCurve::EaseOut:
        return 1 - (1 - t) * (1 - t);
    case AnimationCurve::Linear:
        return t;
    }
    // Reached only for a value outside the enum.
    return t;
}

double mix(double a, double b, double f)
{
    return a + (b - a) * f;
}

AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double f)
{
    return std::visit(
        [&](const auto& a) -> AnimatedValue {
            using T = std::decay_t<decltype(a)>;
            // Both values must hold the same alternative, or std::get throws
            // std::bad_variant_access. Transforms mix component by component; halfway from
            // identity to makeScale(3, 3) gives a and d of 2.
            const T& b = std::get<T>(to);
            if constexpr (std::is_same_v<T, double>)
                return mix(a, b, f);
            else if constexpr (std::is_same_v<T, Point>)
                return Point { mix(a.x, b.x, f), mix(a.y, b.y, f) };
            else if constexpr (std::is_same_v<T, Size>)
                return Size { mix(a.width, b.width, f), mix(a.height, b.height, f) };
            else if constexpr (std::is_same_v<T, Color>)
                return a.mixed(b, f);
            else
                return AffineTransform { mix(a.a(), b.a(), f), mix(a.b(), b.b(), f), mix(a.c(), b.c(), f),
                    mix(a.d(), b.d(), f), mix(a.tx(), b.tx(), f), mix(a.ty(), b.ty(), f) };
        },
        from);
}

} // namespace

Animator& Animator::shared()
{
    KIT_ASSERT_MAIN_THREAD();
    // Views that outlive static destruction still report to it.
    static NeverDestroyed<Animator> animator;
    static Animator& tracked = ProcessState::track(*animator, ProcessState::Stage::Objects, &Animator::reset);
    return tracked;
}

bool Animator::isRecording() const
{
    if (!m_enabled || m_blocks.empty())
        return false;
    const Block& block = m_blocks.back();
    // Only the innermost block counts; one with zero duration and delay records nothing, so its
    // changes apply at once.
    return block.duration + block.options.delay > 0;
}

void Animator::animate(double duration, const AnimationOptions& options, const std::function<void()>& changes,
    std::function<void(bool)> completion)
{
    // Group ids are never reused, even after reset, so a timer left from an earlier block finds no
    // group and does nothing.
    int group = m_nextGroup++;
    m_groups[group] = Group { std::move(completion), 0 };
    m_blocks.push_back({ std::max(0.0, duration), options, group });
    bool recorded = isRecording();
    if (changes)
        changes();
    m_blocks.pop_back();
    // Without recording, the completion runs right away with true, after the changes.
    if (!recorded) {
        finishGroup(group, true);
        return;
    }
    // The completion keeps to the block's own time, even when nothing in it moved.
    RunLoop::main().postAfter(std::max(0.0, duration) + std::max(0.0, options.delay),
        [group] { Animator::shared().finishGroup(group, true); });
}

void Animator::propertyChanged(const View& view, AnimatedProperty property, const AnimatedValue& from,
    const AnimatedValue& to)
{
    // At most one animation per view and property exists, since a new change detaches the old one.
    auto it = std::find_if(m_running.begin(), m_running.end(),
        [&](const Running& r) { return r.view == &view && r.property == property; });
    double now = RunLoop::main().now();
    // Starting from the old animation's current value continues the motion without a jump when a
    // property changes again mid-flight.
    AnimatedValue start = it == m_running.end() ? from : valueAt(*it, now);
    int emptied = it == m_running.end() ? 0 : detach(it);
    if (isRecording()) {
        const Block& block = m_blocks.back();
        m_running.push_back({ &view, property, start, to, now + std::max(0.0, block.options.delay), block.duration,
            block.options.curve, block.group });
        ++m_groups[block.group].live;
    }
    if (emptied)
        finishGroup(emptied, false);
}

AnimatedValue Animator::presented(const View& view, AnimatedProperty property, const AnimatedValue& model) const
{
    auto it = std::find_if(m_running.begin(), m_running.end(),
        [&](const Running& r) { return r.view == &view && r.property == property; });
    if (it == m_running.end())
        return model;
    double now = RunLoop::main().now();
    // Past its end an animation shows the model value, even before the group's timer removes it.
    if (now >= it->start + it->duration)
        return model;
    return valueAt(*it, now);
}

AnimatedValue Animator::valueAt(const Running& running, double now) const
{
    if (now < running.start)
        return running.from;
    if (running.duration <= 0 || now >= running.start + running.duration)
        return running.to;
    // E.g. start 10, duration 2, now 11: t = 0.5, which EaseInOut keeps at 0.5.
    return interpolate(running.from, running.to, eased(running.curve, (now - running.start) / running.duration));
}

int Animator::detach(std::vector<Running>::iterator it)
{
    int group = it->group;
    m_running.erase(it);
    auto g = m_groups.find(group);
    if (g == m_groups.end())
        return 0;
    --g->second.live;
    // A block that is still recording may yet add animations to its group.
    bool open = std::any_of(m_blocks.begin(), m_blocks.end(), [group](const Block& b) { return b.group == group; });
    return g->second.live <= 0 && !open ? group : 0;
}

bool Animator::isAnimating(const View& view) const
{
    return std::any_of(m_running.begin(), m_running.end(), [&](const Running& r) { return r.view == &view; });
}

void Animator::removeAnimations(const View& view)
{
    std::vector<int> emptied;
    for (auto it = m_running.begin(); it != m_running.end();) {
        if (it->view != &view) {
            ++it;
            continue;
        }
        auto index = it - m_running.begin();
        if (int group = detach(it))
            emptied.push_back(group);
        // Erasing invalidates the iterator, so it is rebuilt from the saved position, which now
        // holds the next entry.
        it = m_running.begin() + index;
    }
    // Completions start only after the loop, once all of this view's entries are gone.
    for (int group : emptied)
        finishGroup(group, false);
}

void Animator::finishGroup(int group, bool finished)
{
    auto g = m_groups.find(group);
    if (g == m_groups.end())
        return;
    // The group is taken out before its completion runs, so a later timer or detach for it finds
    // nothing.
    auto completion = std::move(g->second.completion);
    m_groups.erase(g);
    std::erase_if(m_running, [group](const Running& r) { return r.group == group; });
    if (!completion)
        return;
    if (finished) {
        completion(true);
        return;
    }
    // Cut short by a change made in the middle of other work: the completion runs afterwards.
    RunLoop::main().post([completion = std::move(completion)] { completion(false); });
}

void Animator::reset()
{
    m_running.clear();
    m_groups.clear();
    m_blocks.clear();
    m_enabled = true;
}

} // namespace kit

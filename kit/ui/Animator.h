#pragma once

#include "kit/base/NeverDestroyed.h"
#include "kit/ui/AffineTransform.h"
#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"

#include <functional>
#include <map>
#include <variant>
#include <vector>

namespace kit {

class View;

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

struct AnimationOptions {
    double delay { 0 };
    AnimationCurve curve { AnimationCurve::EaseInOut };
};

enum class AnimatedProperty { Center, BoundsOrigin, BoundsSize, Alpha, Transform, BackgroundColor, TextColor };

using AnimatedValue = std::variant<double, Point, Size, AffineTransform, Color>;

// Block animations on the run loop's clock. Inside a block, a view's animatable property takes
// its new value at once (what code reads back, and what touches hit) while the screen shows it
// moving from the value it showed to the new one. The block's completion runs once, when its
// time is up (finished) or when all of its animations were replaced or dropped (not finished).
// Main thread only.
class Animator {
public:
    static Animator& shared();

    void animate(double duration, const AnimationOptions& options, const std::function<void()>& changes,
        std::function<void(bool finished)> completion);

    // The global switch: while off, blocks change values at once and complete at once.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // Views report every change of an animatable property here.
    void propertyChanged(const View& view, AnimatedProperty property, const AnimatedValue& from,
        const AnimatedValue& to);
    // What the screen shows now for a property whose value is `model`.
    AnimatedValue presented(const View& view, AnimatedProperty property, const AnimatedValue& model) const;
    template<typename T>
    T presented(const View& view, AnimatedProperty property, const T& model) const
    {
        return std::get<T>(presented(view, property, AnimatedValue(model)));
    }

    bool isAnimating() const { return !m_running.empty(); }
    // Whether a property of `view` is animating.
    bool isAnimating(const View& view) const;
    void removeAnimations(const View& view);
    // Forgets every animation and block without running completions (tests, between cases).
    void reset();

private:
    friend class NeverDestroyed<Animator>;
    Animator() = default;

    struct Running {
        const View* view { nullptr };
        AnimatedProperty property { AnimatedProperty::Alpha };
        AnimatedValue from;
        AnimatedValue to;
        double start { 0 };
        double duration { 0 };
        AnimationCurve curve { AnimationCurve::EaseInOut };
        int group { 0 };
    };
    struct Group {
        std::function<void(bool)> completion;
        int live { 0 };
    };
    struct Block {
        double duration { 0 };
        AnimationOptions options;
        int group { 0 };
    };

    bool isRecording() const;
    AnimatedValue valueAt(const Running& running, double now) const;
    // Takes an animation out; returns its group when that group has nothing left to run.
    int detach(std::vector<Running>::iterator it);
    void finishGroup(int group, bool finished);

    std::vector<Running> m_running;
    std::map<int, Group> m_groups;
    std::vector<Block> m_blocks;
    bool m_enabled { true };
    int m_nextGroup { 1 };
};

} // namespace kit

/*
 * Builds colours from 0-255 components clamped into range and blends two colours linearly, channel
 * by channel, alpha included.
 */
#include "kit/ui/Color.h"

#include <algorithm>

namespace kit {

Color Color::rgb(int red, int green, int blue, double alpha)
{
    auto component = [](int value) { return std::clamp(value, 0, 255) / 255.0; };
    return { component(red), component(green), component(blue), std::clamp(alpha, 0.0, 1.0) };
}

Color Color::mixed(const Color& to, double f) const
{
    // `f` is not clamped, so values outside 0-1 go past either colour.
    auto mix = [f](double a, double b) { return a + (b - a) * f; };
    return { mix(m_red, to.m_red), mix(m_green, to.m_green), mix(m_blue, to.m_blue), mix(m_alpha, to.m_alpha) };
}

} // namespace kit

#pragma once

namespace kit {

// A colour as red, green, blue and alpha, each stored 0-1. The pages give colours as 0-255
// triples (`Color::rgb(0, 161, 141)`).
class Color {
public:
    constexpr Color() = default;
    constexpr Color(double red, double green, double blue, double alpha = 1)
        : m_red(red)
        , m_green(green)
        , m_blue(blue)
        , m_alpha(alpha)
    {
    }

    static Color rgb(int red, int green, int blue, double alpha = 1);
    static Color white(double white, double alpha = 1) { return { white, white, white, alpha }; }

    static Color clear() { return { 0, 0, 0, 0 }; }
    static Color black() { return { 0, 0, 0, 1 }; }
    static Color whiteColor() { return { 1, 1, 1, 1 }; }
    static Color gray() { return { 0.5, 0.5, 0.5, 1 }; }
    static Color lightGray() { return { 2.0 / 3, 2.0 / 3, 2.0 / 3, 1 }; }
    static Color darkGray() { return { 1.0 / 3, 1.0 / 3, 1.0 / 3, 1 }; }
    static Color red() { return { 1, 0, 0, 1 }; }
    static Color green() { return { 0, 1, 0, 1 }; }
    static Color blue() { return { 0, 0, 1, 1 }; }
    // The default tint of controls.
    static Color systemBlue() { return rgb(0, 122, 255); }

    double red() const { return m_red; }
    double green() const { return m_green; }
    double blue() const { return m_blue; }
    double alpha() const { return m_alpha; }
    bool isClear() const { return m_alpha <= 0; }

    Color withAlpha(double alpha) const { return { m_red, m_green, m_blue, alpha }; }
    // The colour `fraction` of the way from this one to `to`.
    Color mixed(const Color& to, double fraction) const;

    friend bool operator==(const Color&, const Color&) = default;

private:
    double m_red { 0 };
    double m_green { 0 };
    double m_blue { 0 };
    double m_alpha { 0 };
};

} // namespace kit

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
    // A grey: 0 black, 1 white.
    static Color grayLevel(double white, double alpha = 1) { return { white, white, white, alpha }; }

    static Color clearColor() { return { 0, 0, 0, 0 }; }
    static Color blackColor() { return { 0, 0, 0, 1 }; }
    static Color whiteColor() { return { 1, 1, 1, 1 }; }
    static Color grayColor() { return { 0.5, 0.5, 0.5, 1 }; }
    static Color lightGrayColor() { return { 2.0 / 3, 2.0 / 3, 2.0 / 3, 1 }; }
    static Color darkGrayColor() { return { 1.0 / 3, 1.0 / 3, 1.0 / 3, 1 }; }
    static Color redColor() { return { 1, 0, 0, 1 }; }
    static Color greenColor() { return { 0, 1, 0, 1 }; }
    static Color blueColor() { return { 0, 0, 1, 1 }; }
    // The default tint of controls.
    static Color systemBlueColor() { return rgb(0, 122, 255); }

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

/*
 * Holds the process-wide screen state (orientation, brightness and pixel scale), from which bounds
 * and pixel size are derived. fittingScale picks a scale for a host display without touching that
 * state.
 */
#include "kit/ui/Screen.h"

#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"
#include "kit/ui/Application.h"

#include <algorithm>
#include <cmath>

namespace kit {

Screen& Screen::main()
{
    static NeverDestroyed<Screen> screen;
    // Handed to ProcessState::track only once, on the first call, with reset as its hook for the
    // Objects stage.
    static Screen& tracked = ProcessState::track(*screen, ProcessState::Stage::Objects, &Screen::reset);
    return tracked;
}

Rect Screen::bounds() const
{
    if (isLandscape(m_orientation))
        return { 0, 0, kPortraitSize.height, kPortraitSize.width };
    return { 0, 0, kPortraitSize.width, kPortraitSize.height };
}

Size Screen::pixelSize() const
{
    Size points = bounds().size;
    // Portrait at scale 2 gives 640 × 1136 pixels; landscape at 1.5 gives 852 × 480.
    return { std::round(points.width * scale()), std::round(points.height * scale()) };
}

void Screen::setScale(double scale)
{
    m_scale = std::clamp(scale, kMinimumScale, kMaximumScale);
}

double Screen::fittingScale(Size usable)
{
    auto fits = [&](double scale) {
        // At scale 2 the sides are 1136 + 48 = 1184 and 640 + 48 = 688, so a 1920 × 1080 display
        // fails there and takes 1.5 (900 × 528).
        double longSide = std::round(kPortraitSize.height * scale) + kWindowFrameAllowance;
        double shortSide = std::round(kPortraitSize.width * scale) + kWindowFrameAllowance;
        // Portrait, and turned on its side.
        return shortSide <= usable.width && longSide <= usable.height && longSide <= usable.width
            && shortSide <= usable.height;
    };
    for (double scale : { 2.0, 1.5 })
        if (fits(scale))
            return scale;
    return 1;
}

void Screen::setBrightness(double brightness)
{
    m_brightness = std::clamp(brightness, 0.0, 1.0);
    // The key window, if there is one, is redrawn so the new dimming shows.
    if (auto window = Application::shared().keyWindow())
        window->setNeedsDisplay();
}

void Screen::reset()
{
    m_orientation = InterfaceOrientation::Portrait;
    m_brightness = 1;
    m_scale = 2;
}

} // namespace kit

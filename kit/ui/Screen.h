#pragma once

#include "kit/base/NeverDestroyed.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Orientation.h"

namespace kit {

// The phone's screen: 320 × 568 points, at two pixels per point unless the window needs fewer to
// fit the display. Its bounds follow the interface orientation (568 × 320 in landscape).
// Brightness 0-1 dims the app's picture.
class Screen {
public:
    static Screen& main();

    static constexpr Size kPortraitSize { 320, 568 };

    Rect bounds() const;
    double scale() const { return m_scale; }
    // Pixels per point; values outside kMinimumScale-kMaximumScale are clamped.
    void setScale(double scale);
    Size pixelSize() const;

    static constexpr double kMinimumScale = 0.5;
    static constexpr double kMaximumScale = 4;
    // The pixels a window loses to its title bar and frame, kept free when choosing a scale.
    static constexpr double kWindowFrameAllowance = 48;
    // The scale for a display whose usable area is `usable` pixels: 2 when the screen fits in
    // both orientations (with its window frame), else the largest of 1.5 or 1 that does; 1 when
    // none does.
    static double fittingScale(Size usable);

    double brightness() const { return m_brightness; }
    // Clamped to 0-1.
    void setBrightness(double brightness);

    // Set by the application as the interface turns.
    void setInterfaceOrientation(InterfaceOrientation orientation) { m_orientation = orientation; }
    InterfaceOrientation interfaceOrientation() const { return m_orientation; }

    // Portrait, full brightness and scale 2 (tests).
    void reset();

private:
    friend class NeverDestroyed<Screen>;
    Screen() = default;
    InterfaceOrientation m_orientation { InterfaceOrientation::Portrait };
    double m_brightness { 1 };
    double m_scale { 2 };
};

} // namespace kit

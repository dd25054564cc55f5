#pragma once

#include "kit/ui/Geometry.h"
#include "kit/ui/Orientation.h"

namespace kit {

// The phone's screen: 320 × 568 points at two pixels per point. Its bounds follow the interface
// orientation (568 × 320 in landscape). Brightness 0-1 dims the app's picture.
class Screen {
public:
    static Screen& main();

    static constexpr Size kPortraitSize { 320, 568 };

    Rect bounds() const;
    double scale() const { return 2; }
    Size pixelSize() const;

    double brightness() const { return m_brightness; }
    // Clamped to 0-1.
    void setBrightness(double brightness);

    // Set by the application as the interface turns.
    void setInterfaceOrientation(InterfaceOrientation orientation) { m_orientation = orientation; }
    InterfaceOrientation interfaceOrientation() const { return m_orientation; }

    // Portrait and full brightness (tests).
    void reset();

private:
    Screen() = default;
    InterfaceOrientation m_orientation { InterfaceOrientation::Portrait };
    double m_brightness { 1 };
};

} // namespace kit

#pragma once

#include "kit/ui/Backend.h"
#include "kit/ui/Geometry.h"

#include <memory>

namespace kit {

// The app in an SDL window of 640 × 1136 pixels (1136 × 640 in landscape), two pixels per
// point. It draws when something changed and at the display rate while an animation runs. The
// mouse is the finger; typed and input-method text goes to the focused text input; F2 turns the
// device (Shift+F2 the other way), F3 is the home button (press again to come back), F10 or
// Ctrl+Q quits; losing and regaining the window's focus resign and reactivate the app.
class SdlBackend : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;

    int run() override;
    void pump() override;

    // Opens the window (run() does it too); false when SDL has no display.
    bool open();
    // The window's size in pixels (0 × 0 before open()).
    Size windowPixelSize() const;
    // How many frames have been drawn.
    int framesDrawn() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kit

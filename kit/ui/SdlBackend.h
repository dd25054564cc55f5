#pragma once

#include "kit/ui/Backend.h"
#include "kit/ui/Geometry.h"

#include <functional>
#include <memory>
#include <optional>

namespace kit {

// The app in an SDL window: the phone's screen at two pixels per point (640 × 1136, turned in
// landscape) when that fits the display's usable area, else at 1.5 or 1, or at the scale asked
// for. It draws when something changed and at the display rate while an animation runs. The
// mouse is the finger and its wheel (or the touchpad) scrolls; typed and input-method text
// goes to the focused text input, with the editing keys (arrows, Home, End, Backspace, Delete,
// Shift to select, Ctrl+A, C, X, V) and the desktop's clipboard; the input method's candidates
// show at the caret. Escape goes back as the navigation bar's back button does (Backspace only
// edits); Tab moves to the next text field (Shift+Tab to the one before). F2 turns the device
// (Shift+F2 the other way), F3 is the home button (press again to come back), F10 or Ctrl+Q
// quits; losing and regaining the window's focus resign and reactivate the app. A turned window
// stays within the usable area of the display it is on.
class SdlBackend : public Backend {
public:
    // No scale: the largest that fits the display.
    explicit SdlBackend(std::optional<double> scale = {});
    ~SdlBackend() override;

    int run() override;
    void pump() override;

    // Opens the window (run() does it too); false, saying why on standard error, when there is
    // no display (SDL fell back on a driver that shows nothing, which it does without one).
    bool open();
    // The window's size in pixels (0 × 0 before open()).
    Size windowPixelSize() const;
    // How many frames have been drawn.
    int framesDrawn() const;
    // Called after each frame is shown (benchmarks time the frames with it).
    void setFrameObserver(std::function<void()> observer);

    // Where a window's frame (its borders included) goes so that it lies within a display's usable
    // area: moved as little as it takes; one larger than the area keeps its left or top edge on it.
    static Rect keptWithin(const Rect& frame, const Rect& area);

private:
    static double fittingScale();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kit

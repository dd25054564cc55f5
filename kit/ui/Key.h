#pragma once

namespace kit {

// Keys that mean something to the app: editing keys for the focused text input, the keys a desktop
// user moves through pages with (back, the next text field), and the keys that stand in for the
// device (turn it, press home, quit).
enum class Key {
    Return,
    Backspace,
    Delete,
    Left,
    Right,
    LineStart,
    LineEnd,
    SelectAll,
    Copy,
    Cut,
    Paste,
    // What the navigation bar's back button does (Escape).
    Back,
    // The next text field of the window, or the one before with Shift (Tab).
    NextField,
    Rotate,
    RotateOtherWay,
    Home,
    Quit,
};

} // namespace kit

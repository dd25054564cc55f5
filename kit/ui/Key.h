#pragma once

namespace kit {

// Keys that mean something to the app: editing keys for the focused text input, and the keys
// that stand in for the device (turn it, press home, quit).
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
    Rotate,
    RotateOtherWay,
    Home,
    Quit,
};

} // namespace kit

#pragma once

namespace kit {

// How the device is held. Landscape left means the home button is on the right.
enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4
};

// Which way the interface is drawn. The numbers match the device's: interface landscape right
// is the device held landscape left (home button on the right).
enum class InterfaceOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

// A set of interface orientations; each orientation is the bit 1 << its number, so portrait is
// 2, landscape right 8 and all four 30.
enum class OrientationMask : unsigned {
    Portrait = 1 << 1,
    PortraitUpsideDown = 1 << 2,
    LandscapeRight = 1 << 3,
    LandscapeLeft = 1 << 4,
    Landscape = (1 << 3) | (1 << 4),
    AllButUpsideDown = (1 << 1) | (1 << 3) | (1 << 4),
    All = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4),
};

constexpr OrientationMask operator|(OrientationMask a, OrientationMask b)
{
    return static_cast<OrientationMask>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr bool allows(OrientationMask mask, InterfaceOrientation orientation)
{
    return (static_cast<unsigned>(mask) & (1u << static_cast<unsigned>(orientation))) != 0;
}

constexpr bool isLandscape(InterfaceOrientation orientation)
{
    return orientation == InterfaceOrientation::LandscapeLeft || orientation == InterfaceOrientation::LandscapeRight;
}

// The interface orientation that follows the device, if the device's is one.
constexpr bool interfaceOrientationFor(DeviceOrientation device, InterfaceOrientation& result)
{
    if (device == DeviceOrientation::Unknown)
        return false;
    result = static_cast<InterfaceOrientation>(static_cast<int>(device));
    return true;
}

} // namespace kit

#pragma once

#include "kit/base/NeverDestroyed.h"
#include "kit/ui/Orientation.h"

namespace kit {

// The device as a whole: how it is held. The app turns it (forcing landscape or portrait), and
// so does the user (a key); the application then asks its pages whether the interface follows.
class Device {
public:
    static Device& current();

    DeviceOrientation orientation() const { return m_orientation; }
    // Then asks the application to turn the interface to match, where its pages allow.
    void setOrientation(DeviceOrientation orientation);

    void reset() { m_orientation = DeviceOrientation::Portrait; }

private:
    friend class NeverDestroyed<Device>;
    Device() = default;
    DeviceOrientation m_orientation { DeviceOrientation::Portrait };
};

} // namespace kit

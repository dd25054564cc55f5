#include "kit/ui/Device.h"

#include "kit/ui/Application.h"

namespace kit {

Device& Device::current()
{
    static Device device;
    return device;
}

void Device::setOrientation(DeviceOrientation orientation)
{
    m_orientation = orientation;
    Application::shared().attemptRotationToDeviceOrientation();
}

} // namespace kit

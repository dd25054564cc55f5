/*
 * Holds the single process-wide device orientation and forwards each change to the application.
 */
#include "kit/ui/Device.h"

#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"
#include "kit/ui/Application.h"

namespace kit {

Device& Device::current()
{
    static NeverDestroyed<Device> device;
    // The static reference makes the registration with ProcessState happen once, so reset can
    // return it to portrait.
    static Device& tracked = ProcessState::track(*device, ProcessState::Stage::Objects, &Device::reset);
    return tracked;
}

void Device::setOrientation(DeviceOrientation orientation)
{
    m_orientation = orientation;
    Application::shared().attemptRotationToDeviceOrientation();
}

} // namespace kit

#include "devicemodel/core/DeviceEventPublisher.h"

namespace Core {

void DeviceEventPublisher::NotifyReenumerate(DevicePtr device)
{
    for (const Common::shared_ptr<DeviceEventListener>& listener : listeners_)
        listener->OnReenumerate(device);
}

Common::shared_ptr<DeviceEventPublisher> GetDeviceEventPublisher()
{
    static Common::shared_ptr<DeviceEventPublisher> publisher(new DeviceEventPublisher);
    return publisher;
}

} // namespace Core

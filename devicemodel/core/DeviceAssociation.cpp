#include "devicemodel/core/DeviceAssociation.h"

namespace Core {

bool DeviceAssociation::AddDevice(DevicePtr device)
{
    devices_.PushBack(device);
    return true;
}

DeviceIterator DeviceAssociation::RemoveDevice(DevicePtr device)
{
    for (auto it = devices_.Begin(); it != devices_.End(); ++it) {
        if (it->get() == device.get())
            return devices_.Erase(it);
    }
    return devices_.End();
}

} // namespace Core

#include "devicemodel/core/DeviceAssociation.h"

#include "devicemodel/core/SameObject.h"

namespace Core {

bool DeviceAssociation::AddDevice(DevicePtr device)
{
    devices_.PushBack(device);
    return true;
}

DeviceIterator DeviceAssociation::RemoveDevice(DevicePtr device)
{
    return EraseFirstSameObject(devices_, device);
}

} // namespace Core

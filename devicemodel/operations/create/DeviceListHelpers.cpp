#include "devicemodel/operations/create/DeviceListHelpers.h"

#include "devicemodel/operations/maintenance/FindDevicesBelow.h"

namespace Operations {

Core::DeviceList FindArrays(Core::DevicePtr root)
{
    return FindDevicesBelow(root, Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
}

Core::DeviceList FindLogicalDrives(Core::DevicePtr root)
{
    return FindDevicesBelow(root, Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
}

} // namespace Operations

#include "devicemodel/operations/maintenance/FindDevicesBelow.h"

#include "devicemodel/schema/DevicesBelow.h"

namespace Operations {

Core::DeviceList FindDevicesBelow(Core::DevicePtr root, const Core::NamedAttribute& criterion)
{
    return Schema::DevicesBelow(root, {criterion});
}

} // namespace Operations

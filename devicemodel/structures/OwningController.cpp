#include "devicemodel/structures/OwningController.h"

#include "devicemodel/core/DeviceFinder.h"

Core::DevicePtr GetOwningControllerOrHba(Core::DevicePtr device)
{
    // One finder: each search replaces the type criterion of the one before.
    Core::DeviceFinder finder(device);
    for (const char* type :
         {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_VALUE_TYPE_HBA", "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"}) {
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
        if (Core::DevicePtr found = finder.FindFirst(Core::DeviceFinder::Upward))
            return found;
    }
    return Core::DevicePtr();
}

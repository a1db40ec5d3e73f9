#include "devicemodel/operations/maintenance/FindDevicesBelow.h"

#include "devicemodel/core/DeviceFinder.h"

namespace Operations {

Core::DeviceList FindDevicesBelow(Core::DevicePtr root, const Core::NamedAttribute& criterion)
{
    Core::DeviceList found;
    if (!root)
        return found;
    Core::DeviceFinder finder(root);
    finder.AddCriterion(criterion);
    finder.Find(found, Core::DeviceFinder::Subtree);
    return found;
}

} // namespace Operations

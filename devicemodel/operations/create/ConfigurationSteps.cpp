#include "devicemodel/operations/create/ConfigurationSteps.h"

#include "devicemodel/core/DeviceFinder.h"

namespace Operations {

Core::DevicePtr FindArrayNumbered(const Core::DevicePtr& root, const std::string& number)
{
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ARRAY_NUMBER", number));
    return finder.FindFirst(Core::DeviceFinder::Subtree);
}

Core::DeviceList FindPhysicalDrivesOfType(const Core::DevicePtr& root, const char* driveType)
{
    Core::DeviceList drives;
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_TYPE", driveType));
    finder.Find(drives, Core::DeviceFinder::Subtree);
    return drives;
}

Common::shared_ptr<Core::Capability> ParameterBelow(const Common::shared_ptr<Core::Capability>& node, const char* name)
{
    if (!node)
        return node;
    Core::CapabilityFinder finder(node);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", name));
    return finder.FindFirst();
}

void ReenumerateAfterStep(const Core::DevicePtr& device, Core::OperationReturn& result)
{
    Core::Device::ReenumeratePredicate everything;
    const Core::Device::ReenumerateResults results = device->Reenumerate(everything);
    for (const Core::OperationReturn& entry : results) {
        if (!entry.IsSuccess()) {
            result = Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
            return;
        }
    }
}

} // namespace Operations

#include "devicemodel/schema/DeviceIdentity.h"

#include "devicemodel/core/DeviceFinder.h"

namespace Schema {

namespace {

Core::DevicePtr OwningControllerOf(const Core::DevicePtr& device)
{
    Core::DeviceFinder finder(device);
    for (const char* type :
         {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_VALUE_TYPE_HBA", "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"}) {
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
        if (Core::DevicePtr found = finder.FindFirst(Core::DeviceFinder::Upward))
            return found;
    }
    return Core::DevicePtr();
}

} // namespace

std::string ControllerPrefixedId(Core::Device& device, const std::string& key, const std::string& text)
{
    if (device.HasParent()) {
        if (Core::DevicePtr controller = OwningControllerOf(device.GetParent()))
            return controller->GetUniqueId() + key + text;
    }
    return key + text;
}

std::string ParentPrefixedId(Core::Device& device, const std::string& key, const std::string& text)
{
    if (device.HasParent()) {
        if (Core::DevicePtr parent = device.GetParent())
            return parent->GetUniqueId() + key + text;
    }
    return key + text;
}

} // namespace Schema

// The facade's device questions that callers ask through whatever facade
// they hold.
#include "app/cli/facade/CMFacade.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"

namespace VWDCML_PRIVATE {

bool CMFacade::IsDeviceOfType(Core::DevicePtr device, const std::string& type)
{
    if (!device)
        return false;
    // The interned type answers without a search of the attributes; the
    // empty text has no key.
    if (type.empty())
        return device->HasAttributeWithValue("ATTR_NAME_TYPE", type);
    const Core::DeviceTypeKey key = device->GetTypeKey();
    return key != nullptr && *key == type;
}

bool CMFacade::FindDriveWithPort(Core::DevicePtr device)
{
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    const Core::DevicePtr drive = finder.FindFirst(Core::DeviceFinder::Subtree);
    return drive && drive->HasAttribute("ATTR_NAME_PORT");
}

bool CMFacade::HaveSameInterface(Core::DevicePtr device, Core::DevicePtr other)
{
    return device->HasAttribute("ATTR_NAME_INTERFACE") && other->HasAttribute("ATTR_NAME_INTERFACE") &&
           device->GetValueFor("ATTR_NAME_INTERFACE") == other->GetValueFor("ATTR_NAME_INTERFACE");
}

bool CMFacade::OperationAllowsValue(Core::DevicePtr device, OperationPtr operation, const std::string& name,
                                    const std::string& value)
{
    if (!operation)
        return false;
    Core::CapabilityFinder finder(operation->GetCapability(device));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ATTRIBUTE_NAME", name));
    const CapabilityPtr parameter = finder.FindFirst();
    if (!parameter)
        return false;
    for (auto it = parameter->SubCapabilitiesBegin(); it != parameter->SubCapabilitiesEnd(); ++it) {
        if ((*it)->HasAttributeWithValue(name, value))
            return true;
    }
    return false;
}

} // namespace VWDCML_PRIVATE

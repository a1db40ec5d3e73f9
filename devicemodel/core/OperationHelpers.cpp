#include "devicemodel/core/OperationHelpers.h"

#include "devicemodel/core/AttributeComposite.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationReturn.h"

namespace Core {

void SetArgumentStatus(const char* status, const char* argumentName, OperationReturn& result)
{
    if (status != nullptr && *status != '\0')
        result.SetAttribute(NamedAttribute("ATTR_NAME_STATUS", status));
    if (argumentName != nullptr && *argumentName != '\0')
        result.SetAttribute(NamedAttribute("ATTR_NAME_ARGUMENT_NAME", argumentName));
}

DevicePtr FindOwningController(const DevicePtr& device)
{
    DeviceFinder finder(device);
    finder.AddCriterion(NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    DevicePtr found = finder.FindFirst(DeviceFinder::Upward);
    if (!found) {
        finder.AddCriterion(NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"));
        found = finder.FindFirst(DeviceFinder::Upward);
    }
    return found;
}

void AddToSubscriber(CapabilitySubscriber& subscriber, Common::shared_ptr<Capability> node)
{
    subscriber.AddSubCapability(node);
}

void AddToSubscriber(AttributeCompositeSubscriber& subscriber, Common::shared_ptr<AttributeComposite> node)
{
    subscriber.AddChild(node);
}

void RemoveAttributeByName(AttributeSubscriber& subscriber, const std::string& name)
{
    subscriber.RemoveAttribute(name);
}

std::size_t LogicalDriveMapByteLength(unsigned short logicalDriveLimit)
{
    return logicalDriveLimit <= 32 ? 4 : (std::size_t(logicalDriveLimit) + 7) / 8;
}

std::size_t PhysicalDriveMapByteLength(unsigned short physicalDriveLimit)
{
    return physicalDriveLimit <= 128 ? 16 : (std::size_t(physicalDriveLimit) + 7) / 8;
}

} // namespace Core

#include "devicemodel/structures/dumpers/LogicalDriveNumbers.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

Interface::SysMod::StringSet LogicalDriveNumbers(Interface::SysMod::BMICDevice& transport)
{
    Interface::SysMod::StringSet numbers(false);
    auto* device = dynamic_cast<Core::Device*>(&transport);
    if (device == nullptr)
        return numbers;
    const Core::DevicePtr controller = Core::FindOwningController(device->GetSharedThis());
    if (!controller)
        return numbers;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    Core::DeviceList drives;
    finder.Find(drives, Core::DeviceFinder::Subtree);
    for (const Core::DevicePtr& drive : drives)
        numbers.Add(drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
    return numbers;
}

bool HasLogicalDrive(const Interface::SysMod::StringSet& numbers, std::uint32_t drive)
{
    return drive <= 0xFFFF && numbers.Contains(Common::UInt16ToString(static_cast<unsigned short>(drive)));
}

#include "devicemodel/structures/dumpers/LogicalDriveNumbers.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

// Named rather than unnamed: unity builds join the dumpers' files.
namespace DriveNumberSets {

Interface::SysMod::StringSet DriveNumbers(Interface::SysMod::BMICDevice& transport, const char* type,
                                          const char* numberAttribute)
{
    Interface::SysMod::StringSet numbers(false);
    auto* device = dynamic_cast<Core::Device*>(&transport);
    if (device == nullptr)
        return numbers;
    const Core::DevicePtr controller = Core::FindOwningController(device->GetSharedThis());
    if (!controller)
        return numbers;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    Core::DeviceList drives;
    finder.Find(drives, Core::DeviceFinder::Subtree);
    for (const Core::DevicePtr& drive : drives)
        numbers.Add(drive->GetValueFor(numberAttribute));
    return numbers;
}

} // namespace DriveNumberSets

Interface::SysMod::StringSet LogicalDriveNumbers(Interface::SysMod::BMICDevice& transport)
{
    return DriveNumberSets::DriveNumbers(transport, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER");
}

Interface::SysMod::StringSet PhysicalDriveNumbers(Interface::SysMod::BMICDevice& transport)
{
    return DriveNumberSets::DriveNumbers(transport, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DEVICE_NUMBER");
}

bool HasLogicalDrive(const Interface::SysMod::StringSet& numbers, std::uint32_t drive)
{
    return drive <= 0xFFFF && numbers.Contains(Common::UInt16ToString(static_cast<unsigned short>(drive)));
}

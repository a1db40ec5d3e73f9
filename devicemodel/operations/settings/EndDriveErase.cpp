#include "devicemodel/operations/settings/EndDriveErase.h"

#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/settings/EraseStateRequest.h"
#include "devicemodel/schema/BusRescanSwitch.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr std::uint16_t kEndErase = 2;

bool IsLogicalDrive(const Core::Device& device)
{
    return device.HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
}

std::uint16_t DriveNumber(Core::Device& device)
{
    if (auto* drive = dynamic_cast<Schema::PhysicalDrive*>(&device))
        return drive->GetDriveNumber();
    return Schema::GetLogicalDriveNumber(device);
}

Core::DevicePtr ArrayOf(Core::Device& volume)
{
    Core::DeviceFinder finder(volume.GetSharedThis());
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    return finder.FindFirst(Core::DeviceFinder::Upward);
}

// The erase has ended whatever happens here; a volume that could not be
// re-enabled is still reported, so that nobody takes it for usable. Its
// result: success, or the failed sense or write of its configuration.
Core::OperationReturn ReturnVolumeToUse(Core::Device& volume, SysMod::BMICDevice& transport)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const std::uint16_t number = Schema::GetLogicalDriveNumber(volume);
    SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> sense(number);
    if (!SysMod::ExecuteBmicAndReportFailure(sense, &transport, result))
        return result;
    auto config = sense.Data();
    const auto bytes = config.ByteSpan();
    const std::uint64_t flags = Structures::ReadField("LOGICAL_DRIVE_CONFIG", "bBIOSDisableFlag", bytes).value_or(0);
    if ((flags & kVolumeGivenToErase) == 0)
        return result;
    Structures::WriteField("LOGICAL_DRIVE_CONFIG", "bBIOSDisableFlag", bytes, flags & ~kVolumeGivenToErase);
    const Core::DevicePtr array = ArrayOf(volume);
    if (array && FindLogicalDrives(array).Size() > 1)
        DriveMaps::SpareAssignmentMap(transport).StoreInto(config);
    SysMod::SetLogicalDriveCommand<SysMod::SetLogicalDriveConfigurationTrait> set(*config, number);
    set.Data() = config;
    if (SysMod::ExecuteBmicAndReportFailure(set, &transport, result))
        Schema::RescanControllerBus(Core::FindOwningController(volume.GetSharedThis()));
    return result;
}

} // namespace

Core::OperationReturn& EndDriveErase(Core::OperationReturn& result, Core::Device& device,
                                     SysMod::BMICDevice& transport)
{
    const bool logical = IsLogicalDrive(device);
    const std::uint16_t number = DriveNumber(device);
    result = Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasEraseWord(transport, logical, number)) {
        result = EraseUnsupportedResult();
        return result;
    }
    SendEraseWord(result, transport, logical, number, kEndErase);
    if (result.IsSuccess() && logical)
        result = ReturnVolumeToUse(device, transport);
    return result;
}

Core::FilterReturn FilterControllerTakesEraseRequests(const Core::DevicePtr& device)
{
    const Core::DevicePtr controller = device ? Core::FindOwningController(device) : Core::DevicePtr();
    if (controller &&
        controller->HasAttributeWithValue("ATTR_NAME_DRIVE_ERASE_SUPPORTED", "ATTR_VALUE_DRIVE_ERASE_SUPPORTED_FALSE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_NOT_SUPPORTED",
                                  "The controller takes no erase requests - ATTR_NAME_DRIVE_ERASE_SUPPORTED = FALSE");
    return Core::FilterReturn();
}

} // namespace Operations

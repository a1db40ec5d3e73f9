#include "devicemodel/operations/maintenance/WriteRefreshLogicalDrives.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/maintenance/FindDevicesBelow.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr std::uint64_t kUnitFailed = 1;

bool HasFailedDataDrive(Core::Device& array)
{
    Core::DeviceAssociationPtr drives = array.GetAssociation("ASSOCIATION_DATA_DRIVE");
    if (!drives)
        return false;
    for (auto it = drives->DevicesBegin(); it != drives->DevicesEnd(); ++it)
        if ((*it)->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"))
            return true;
    return false;
}

void RefreshVolume(Schema::Array& array, std::uint16_t number, Core::OperationReturn& result)
{
    SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> config(number);
    if (!SysMod::ExecuteBmicAndReportFailure(config, array, result) || !result.IsSuccess())
        return;
    SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveStatusTrait> status(number);
    if (!SysMod::ExecuteBmicAndReportFailure(status, array, result) || !result.IsSuccess())
        return;
    const std::uint64_t unitStatus =
        Structures::ReadField("LOGICAL_DRIVE_STATUS", "bUnitStatus", status.Data().ByteSpan()).value_or(0);
    if (unitStatus == kUnitFailed) {
        SysMod::SetLogicalDriveCommand<SysMod::SetLogicalDriveConfigurationTrait> set(*config.Data(), number);
        set.Data() = config.Data();
        SysMod::ExecuteBmicAndReportFailure(set, array, result);
        return;
    }
    SysMod::SetLogicalDriveCommand<SysMod::ChangeLogicalDriveConfigurationTrait> change(*config.Data(), number);
    change.Data() = config.Data();
    SysMod::ExecuteBmicAndReportFailure(change, array, result);
    // The bypass goes out whatever the change answered; its own failure
    // counts only when the change succeeded.
    Core::OperationReturn bypassed("ATTR_VALUE_STATUS_SUCCESS");
    SysMod::NoTransferLogicalDriveCommand<SysMod::BypassVolumeStateTrait> bypass(number);
    SysMod::ExecuteBmicAndReportFailure(bypass, array, bypassed);
    if (result.IsSuccess())
        result = bypassed;
}

} // namespace

Core::FilterReturn WriteRefreshLogicalDrivesFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    auto* array = dynamic_cast<Schema::Array*>(device.get());
    if (array == nullptr || array->GetLogicalDriveMap().CountDrives() == 0)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    if (!array->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_OK");
    if (HasFailedDataDrive(*array))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_HAS_FAILED_DATA_DRIVE");
    const Core::DevicePtr controller = Core::FindOwningController(device);
    // "00" is a size as far as this test goes; only the text "0" is none.
    if (!controller || !controller->HasAttribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE") ||
        controller->GetValueFor("ATTR_NAME_TRANSFORMATION_CACHE_SIZE") == "0")
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO",
                                  "There is no cache memory - ATTR_NAME_TRANSFORMATION_CACHE_SIZE = 0 or doesn't exist",
                                  "Repair or add a cache board");
    return Core::FilterReturn();
}

Core::OperationReturn WriteRefreshLogicalDrives::visit(Schema::Array& array)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::DeviceList volumes = FindDevicesBelow(
        array.GetSharedThis(), Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    for (const Core::DevicePtr& volume : volumes) {
        RefreshVolume(array, Common::StringToUInt16(volume->GetValueFor("ATTR_NAME_DRIVE_NUMBER")), result);
        if (!result.IsSuccess())
            break;
    }
    return result;
}

Common::shared_ptr<Core::Filter> WriteRefreshLogicalDrives::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteRefreshLogicalDrivesFilter);
}

} // namespace Operations

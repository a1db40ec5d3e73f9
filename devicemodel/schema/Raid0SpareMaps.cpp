// The spare assignment of RAID 0 logical drives: a RAID 0 volume rebuilds
// onto a spare only in predictive spare rebuild mode, so switching the mode
// rewrites these maps.
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/DevicesBelow.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

namespace Schema {

namespace {

bool TakesSpareMap(const Core::Device& logicalDrive)
{
    return logicalDrive.HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0") &&
           logicalDrive.HasAttribute("ATTR_NAME_STATUS") &&
           !logicalDrive.HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED");
}

void WriteSpareMap(ArrayController& controller, Core::Device& logicalDrive, const DriveMaps::SpareAssignmentMap& spares,
                   Core::OperationReturn& result)
{
    using namespace Interface::SysMod;
    const std::uint16_t number = GetLogicalDriveNumber(logicalDrive);
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
    if (!result.IsSuccess() || !ExecuteBmicAndReportFailure(sense, controller, result))
        return;
    LogicalDriveConfigBuffer record = sense.Data();
    // The data-drive map goes back where the controller's limits place it,
    // with every other place of it cleared.
    DriveMaps::DriveAssignmentMap(controller, record).StoreInto(record);
    spares.StoreInto(record);
    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(*record, number);
    set.Data() = record;
    ExecuteBmicAndReportFailure(set, controller, result);
}

} // namespace

void ArrayController::UpdateRaid0SpareMaps(Core::OperationReturn& result, bool clear)
{
    const Core::DevicePtr self = GetSharedThis();
    for (const Core::DevicePtr& device : DevicesBelow(self, {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}})) {
        auto* array = dynamic_cast<Array*>(device.get());
        if (array == nullptr)
            continue;
        DriveMaps::SpareAssignmentMap spares(*this, array->GetSpareDriveMap());
        if (clear)
            spares.Clear();
        for (const Core::DevicePtr& logicalDrive :
             DevicesBelow(device, {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}})) {
            if (TakesSpareMap(*logicalDrive))
                WriteSpareMap(*this, *logicalDrive, spares, result);
        }
    }
}

} // namespace Schema

#include "devicemodel/operations/create/ControllerFreeVolumeNumbers.h"

#include "common/TextConversion.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Operations {

namespace SysMod = Interface::SysMod;

ControllerFreeVolumeNumbers::ControllerFreeVolumeNumbers(const Core::DevicePtr& controller,
                                                         SysMod::BMICDevice& transport)
    : used_(transport)
{
    for (const Core::DevicePtr& volume : FindLogicalDrives(controller)) {
        used_.SetDrive(Schema::GetLogicalDriveNumber(*volume));
        ++inTree_;
    }
    counted_ = controller->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_COUNT")
                   ? Common::StringToUInt64(controller->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_COUNT"))
                   : inTree_;
}

bool ControllerFreeVolumeNumbers::Take(Core::Device& via, std::uint16_t& number, Core::OperationReturn& result)
{
    for (;;) {
        std::uint64_t n = 0;
        while (n < used_.GetEntryCount() && used_.IsSet(n))
            ++n;
        used_.SetDrive(n);
        number = static_cast<std::uint16_t>(n);
        if (n >= used_.GetEntryCount() || !MayHoldMore())
            return true;
        SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> sense(number);
        // The number is about to change hands: its answer is not kept.
        sense.SetNoCacheStore(true);
        if (!SysMod::ExecuteBmicAndReportFailure(sense, via, result) || !result.IsSuccess())
            return false;
        if (Structures::ReadField("LOGICAL_DRIVE_CONFIG", "wAssignedDrives", sense.Data().ByteSpan()).value_or(0) == 0)
            return true;
        ++held_;
    }
}

} // namespace Operations

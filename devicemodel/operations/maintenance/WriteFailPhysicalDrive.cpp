#include "devicemodel/operations/maintenance/WriteFailPhysicalDrive.h"

#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr std::uint32_t kPause = 1;

} // namespace

Core::OperationReturn WriteFailPhysicalDrive::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    SysMod::SetControllerCommand<SysMod::FailPhysicalDriveTrait> fail(SysMod::FailPhysicalDriveTrait::Structure{}, 0);
    Structures::WriteField("FAIL_PHYSICAL_DRIVE_OPERATION", "wPhysicalDrive", fail.Data().ByteSpan(),
                           drive.GetDriveNumber());
    SysMod::ExecuteBmicAndReportFailure(fail, drive, result);
    return result;
}

void RescanPhysicalDrives(Core::OperationReturn& result, SysMod::BMICDevice& controller)
{
    result = Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
    Core::OperationReturn resumed("ATTR_VALUE_STATUS_SUCCESS");
    SysMod::NoTransferControllerCommand<SysMod::PauseBackgroundActivityTrait> pause(kPause);
    SysMod::ExecuteBmicAndReportFailure(pause, &controller, result);
    // A controller left paused would stop its rebuilds and surface scans.
    SysMod::NoTransferControllerCommand<SysMod::ResumeBackgroundActivityTrait> resume(0);
    SysMod::ExecuteBmicAndReportFailure(resume, &controller, resumed);
    if (result.IsSuccess())
        result = resumed;
}

Core::OperationReturn WriteRescanPhysicalDrives::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    RescanPhysicalDrives(result, controller);
    return result;
}

Common::shared_ptr<Core::Filter> WriteRescanPhysicalDrives::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteRescanPhysicalDrivesFilter);
}

} // namespace Operations

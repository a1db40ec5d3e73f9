#include "devicemodel/schema/IdentifyPhysicalDrive.h"

#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <algorithm>
#include <cstring>

namespace Schema {

Core::OperationReturn IdentifyPhysicalDrive(Core::DevicePtr, Interface::SysMod::BMICDevice* transport,
                                            const std::uint16_t& driveNumber, PhysicalDriveStatusBuffer& status)
{
    using Interface::SysMod::IdentifyPhysicalDriveTrait;
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Interface::SysMod::SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, 1> command(driveNumber);
    Interface::SysMod::ExecuteBmicAndReportFailure(command, transport, result);

    if (status.IsNull())
        status = PhysicalDriveStatusBuffer::Make();
    const auto& answer = command.Data();
    // The command may have grown its buffer to a size the controller asked
    // for; the caller's buffer takes what fits.
    const std::uint64_t bytes = std::min(answer.Size(), status.Size());
    std::memset(status.Bytes(), 0, status.Size());
    if (!answer.IsNull() && bytes != 0)
        std::memcpy(status.Bytes(), answer.Bytes(), bytes);
    return result;
}

} // namespace Schema

// FAIL PHYSICAL DRIVE (0xF1): the host tells the controller to treat a drive
// as failed. The drive stays failed, in this process and the next, until it
// is replaced.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/StructureBlock.h"

#include "devicemodel/structures/StructureFieldAccess.h"

namespace Sim {

namespace {

constexpr const char* kFail = "FAIL_PHYSICAL_DRIVE_OPERATION";

ControllerReply FailPhysicalDrive(Adapter& adapter, const ControllerRequest& request)
{
    if (request.dataOut.size() < StructureBlock(kFail).FixedSize())
        return ControllerReply::Invalid(0x26);
    const auto index =
        static_cast<std::uint16_t>(Structures::ReadField(kFail, "wPhysicalDrive", request.dataOut).value_or(0));
    PhysicalDrive* drive = adapter.controller->FindDrive(index);
    if (drive == nullptr)
        return ControllerReply::Invalid(0x26, 0x02);
    drive->failed = true;
    return ControllerReply::Done(true);
}

} // namespace

void AddDriveFailHandlers(ControllerHandlerTable& table)
{
    table[{0xF1, true}] = FailPhysicalDrive;
}

} // namespace Sim

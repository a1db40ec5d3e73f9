// Bringing a disabled volume back: BYPASS VOLUME STATE (0x52) lets a volume
// whose expansion failed go on with the layout it has, ACCEPT MEDIA EXCHANGE
// (0xE0) takes the drives put in its place as the volume's own. Neither
// carries data; both address the volume in the CDB.
#include "platform/sim/ControllerCommands.h"

namespace Sim {

namespace {

LogicalDrive* Addressed(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    return request.LogicalDrive() < c.maxLogicalDrives ? c.FindLogicalDrive(request.LogicalDrive()) : nullptr;
}

ControllerReply BypassVolumeState(Adapter& adapter, const ControllerRequest& request)
{
    LogicalDrive* ld = Addressed(adapter, request);
    if (ld == nullptr)
        return ControllerReply::Invalid(0x24);
    const bool changed = ld->detail.expandFailure != 0;
    ld->detail.expandFailure = 0;
    return ControllerReply::Done(changed);
}

ControllerReply AcceptMediaExchange(Adapter& adapter, const ControllerRequest& request)
{
    LogicalDrive* ld = Addressed(adapter, request);
    if (ld == nullptr || !ld->detail.mediaExchanged)
        return ControllerReply::Invalid(0x24);
    ld->detail.mediaExchanged = false;
    return ControllerReply::Done(true);
}

} // namespace

void AddVolumeRecoveryHandlers(ControllerHandlerTable& table)
{
    table[{0x52, true}] = BypassVolumeState;
    table[{0xE0, true}] = AcceptMediaExchange;
}

} // namespace Sim

#include "devicemodel/sysmod/ScsiCommand.h"

#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Interface::SysMod {

bool ScsiCommand::Send(SCSIDevice* transport) {
    std::uint8_t sense[Command::kSenseBufferSize];
    Command::SCSIRequest& request = Request();
    BeginSend(request, sense);
    const bool result = transport != nullptr && Execute(*transport);
    return ConcludeSend(request, result, true);
}

bool ScsiCommand::Execute(SCSIDevice& transport) {
    // A member may send several requests in one send (the download chunks).
    ResetForCarry(Request());
    return transport.Send(*this) && Request().scsiStatus == 0;
}

bool ScsiCommand::SendCdb(SCSIDevice& transport, const std::uint8_t* cdb, std::uint8_t cdbLength,
                          std::uint32_t direction, void* data, std::uint32_t dataLength) {
    Command::SCSIRequest& request = Request();
    request.cdb = cdb;
    request.cdbLength = cdbLength;
    request.direction = direction;
    request.data = data;
    request.dataLength = dataLength;
    return ScsiCommand::Execute(transport);
}

} // namespace Interface::SysMod

#include "devicemodel/sysmod/ScsiCommand.h"

#include <cstring>

#include "devicemodel/sysmod/ByteOrder.h"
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
    Request().dataTransferred = Request().dataLength;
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

bool ScsiCommand::TrimToReturned(void* page, std::uint32_t headerSize, std::uint32_t lengthOffset,
                                 std::uint32_t lengthWidth) {
    auto* bytes = static_cast<std::uint8_t*>(page);
    const std::uint32_t returned = Returned();
    if (bytes == nullptr || returned < headerSize)
        return RejectAnswer();
    std::memset(bytes + returned, 0, Request().dataLength - returned);
    const std::uint32_t lengthEnd = lengthOffset + lengthWidth;
    const std::uint64_t claimed = LoadBigEndian(bytes + lengthOffset, lengthWidth);
    if (claimed > returned - lengthEnd)
        StoreBigEndian(bytes + lengthOffset, lengthWidth, returned - lengthEnd);
    return true;
}

} // namespace Interface::SysMod

#pragma once
// Base of the SCSI command family. Members build their CDB when executed,
// point the request at it and at their data, and hand themselves to the
// device's SCSI transport.
#include <cstdint>

#include "devicemodel/sysmod/SCSIStatus.h"

namespace Interface::SysMod {

class SCSIDevice;

class ScsiCommand : public SCSIStatus {
public:
    ScsiCommand() = default;
    ~ScsiCommand() override = default;

    // The one way to run a command: clears the status, attaches a sense
    // buffer, executes and takes the status back.
    bool Send(SCSIDevice* transport);

    // Sends the request as the member left it; true when the transport
    // carried it and the SCSI status is 0.
    virtual bool Execute(SCSIDevice& transport);

    Command::SCSIRequest& Request() { return GetRequest()->scsi; }
    const Command::SCSIRequest& Request() const { return GetRequest()->scsi; }

protected:
    // Points the request at a CDB and a data buffer, then executes through
    // the base. The CDB must live until the call returns.
    bool SendCdb(SCSIDevice& transport, const std::uint8_t* cdb, std::uint8_t cdbLength,
                 std::uint32_t direction, void* data, std::uint32_t dataLength);

    // The data bytes the device returned, never more than were asked for.
    std::uint32_t Returned() const {
        return Request().dataTransferred < Request().dataLength ? Request().dataTransferred : Request().dataLength;
    }

    // Holds a page answer to the bytes returned: one shorter than its
    // `headerSize` is rejected; otherwise the bytes past it are zeroed and
    // the big-endian length field at `lengthOffset` (counting the bytes
    // after itself) is lowered to what came, so that no filler reads as data.
    bool TrimToReturned(void* page, std::uint32_t headerSize, std::uint32_t lengthOffset,
                        std::uint32_t lengthWidth);

    // A result the member rejects after a clean exchange.
    bool RejectAnswer() {
        MarkLocalFailure();
        return false;
    }
};

} // namespace Interface::SysMod

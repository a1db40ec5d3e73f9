#pragma once
// The controller pass-through: a CDB (a controller command or a SCSI
// command) carried by the array driver to a LUN address of the controller
// (the controller itself, a physical device or a logical drive).
#include <cstdint>

#include "devicemodel/sysmod/CommandRequest.h"

namespace Interface::SysMod {

struct DeviceNodeHandle;
struct IoControlContext;

// The 10-byte CDB of a controller command: 26h reads, 27h writes, the
// targets and the opcode, and the transfer length (the block count when
// the request has one, else the low 16 bits of the data length).
void BuildControllerCommandCdb(const Command::BMICRequest& request, std::uint8_t (&cdb)[10]);
// False when the CDB cannot state the request's transfer: no block count and
// a data length above 16 bits.
bool ControllerCdbExpresses(const Command::BMICRequest& request);

// One request with a data area. The driver always gets 180 seconds; the
// time-out argument is not used. On success the data read, the SCSI and
// command statuses and at most 40 sense bytes come back, and `senseLength`
// becomes the number of sense bytes copied. The context's last error is the
// Windows error (or the node's open error).
bool SendCissRequest(IoControlContext& context, const DeviceNodeHandle& node, const std::uint8_t (&lun)[8],
                     std::uint32_t direction, const std::uint8_t* cdb, std::uint8_t cdbLength, std::uint32_t timeout,
                     void* data, std::uint32_t dataLength, std::uint8_t* sense, std::uint32_t& senseLength,
                     std::uint8_t& scsiStatus, std::uint16_t& commandStatus);

// One request without data (68 bytes); only the command status comes back.
bool SendCissNoDataRequest(IoControlContext& context, const DeviceNodeHandle& node, const std::uint8_t (&lun)[8],
                           const std::uint8_t* cdb, std::uint8_t cdbLength, std::uint32_t timeout,
                           std::uint16_t& commandStatus);

} // namespace Interface::SysMod

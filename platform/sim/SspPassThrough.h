#pragma once
// The CSMI SSP pass-through buffer, which the host bus adapters take and the
// AAC controller tunnel carries to the devices behind the controller: the
// command it holds and the device's answer written back into it.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/DiskScsi.h"

#include <cstdint>
#include <optional>
#include <span>

namespace Sim {

// The CDB and the data the buffer sends or has room for; nothing when the CDB
// length or the data length do not fit it. The spans point into the buffer.
std::optional<ScsiCdb> ReadSspCommand(std::span<const std::uint8_t> buffer);

// Writes the SCSI status, the sense as response data, the data read and the
// bytes transferred (which it returns).
std::size_t WriteSspAnswer(std::span<std::uint8_t> buffer, const ScsiCdb& command, const ControllerReply& reply);

} // namespace Sim

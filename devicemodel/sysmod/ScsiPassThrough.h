#pragma once
// A SCSI CDB to a device node, by address kind: the controller pass-through
// (kind 0), the AAC interface (kind 1), or the Windows SCSI pass-through
// (every other kind). Also the bus rescan.
#include <cstdint>
#include <string>

namespace Interface::SysMod {

struct DeviceNodeHandle;

// On the Windows road success means the SCSI status is 0; on the other two
// it means the request went through and the caller judges the SCSI status
// (on the controller road a command status above 3, a request the
// controller refused, is a failure too).
// `dataLength` becomes the data bytes returned where the road tells them
// (the Windows and AAC roads), else it is left as it was; `senseLength` may
// shrink to the sense bytes returned. `lowLevelError` is the Windows error (not written on the
// AAC road, except for a node that is not open).
bool SendScsiPassThrough(std::uint32_t& lowLevelError, const DeviceNodeHandle& node, int addressKind,
                         const std::string& transportAddress, const std::string& secondAddress,
                         std::uint32_t direction, const std::uint8_t* cdb, std::uint8_t cdbLength, void* data,
                         std::uint32_t& dataLength, std::uint32_t timeout, std::uint8_t* sense,
                         std::uint32_t& senseLength, std::uint8_t& scsiStatus);

// True when the rescan request was sent.
bool RescanBus(const DeviceNodeHandle& node);

} // namespace Interface::SysMod

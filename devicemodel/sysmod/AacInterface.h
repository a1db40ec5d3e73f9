#pragma once
// The AAC management interface of one family of array controllers: every
// command for such a controller travels as a raw SCSI request block to the
// controller's virtual enclosure processor; controller commands and SMP
// requests ride inside a CSMI pass-through buffer as the data of a
// controller write CDB.
#include <cstdint>
#include <string>

#include "devicemodel/sysmod/DeviceAddress.h"

namespace Interface::SysMod {

struct DeviceNodeHandle;
namespace Command {
struct SMPRequest;
}

// One raw SCSI request block to path, target and LUN. True when sent and
// the SRB status is not "pending"; the caller judges the SCSI status.
// Fails without sending for a CDB above 16 bytes, or a transfer (any
// direction but 5) without data or length.
bool SendAacRawSrb(const DeviceNodeHandle& node, std::uint8_t path, std::uint8_t target, std::uint8_t lun,
                   std::uint8_t cdbLength, const std::uint8_t* cdb, std::uint32_t& bytesTransferred, void* data,
                   std::uint32_t dataLength, std::uint32_t direction, std::uint32_t& senseLengthOut,
                   std::uint8_t* sense, std::uint32_t senseLength, std::uint8_t& scsiStatus, std::uint8_t& srbStatus);

// A CDB for a device of address kind 1: straight to a "SCSI:" transport
// address, or through the controller tunnel to a "CISS:" one (then path,
// target and LUN come from the "SCSI:" second address). False for any
// other address. `senseLength` becomes the sense bytes copied, and on the
// "SCSI:" road `dataLength` the data bytes returned.
bool SendScsiThroughAac(const DeviceNodeHandle& node, const std::string& transportAddress,
                        const std::string& secondAddress, std::uint32_t direction, const std::uint8_t* cdb,
                        std::uint8_t cdbLength, void* data, std::uint32_t& dataLength, std::uint8_t* sense,
                        std::uint32_t& senseLength, std::uint8_t& scsiStatus);

// The adapter information requests that precede the enclosure search; true
// when the first was sent.
bool QueryAacAdapterInfo(const DeviceNodeHandle& node);

// Finds the controller's virtual enclosure processor; on success fields 21
// and 24 both become "SCSI:<path>:<target>:<lun>". Opens and closes the
// adapter's node itself.
bool FindVirtualSepAddress(DeviceAddressFields& fields);

// An SMP request to an expander behind an AAC controller, through the SMP
// tunnel. The request's data holds the additional request bytes going out
// (the CSMI request length is the 4-byte frame header plus their count) and
// receives the response bytes after the 4-byte response header. True when
// the tunnel completed with SCSI status 0.
bool SendSmpThroughController(std::uint32_t& lowLevelError, const DeviceNodeHandle& node, int addressKind,
                              const std::string& transportAddress, const std::string& secondAddress,
                              const std::string& deviceKind, Command::SMPRequest& request);

} // namespace Interface::SysMod

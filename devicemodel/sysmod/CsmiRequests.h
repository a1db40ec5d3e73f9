#pragma once
// Requests to the CSMI interface of an adapter's driver: information
// requests, SSP pass-through of a CDB to a SAS address, and the vendor
// requests that pause and resume background activity. Each is one miniport
// I/O control on the adapter's node.
#include <cstddef>
#include <cstdint>

namespace Interface::SysMod {

struct DeviceNodeHandle;
struct IoControlContext;

// A device behind a CSMI adapter: the phy identifier, then the 8 bytes of
// the SAS address in the order written.
inline constexpr std::size_t kCsmiAddressSize = 9;
using CsmiAddress = std::uint8_t[kCsmiAddressSize];

// The SSP flags of a request direction: read, write, none given. The AAC
// controller tunnel alone marks in-and-out transfers as read and write.
std::uint32_t CsmiSspFlags(std::uint32_t direction, bool inOutAsReadWrite);

// Writes the header ("CSMISAS", 60 seconds, the opcode) into a buffer the
// caller filled and sends it. True when sent; `returnCode` is the driver's
// answer in the header either way.
bool SendCsmiRequest(IoControlContext& context, const DeviceNodeHandle& node, std::uint32_t opcode,
                     std::uint8_t* buffer, std::uint32_t size, std::uint32_t& returnCode);

// A CDB to the device at `address`. True when the driver accepted it
// (return code 0); then the data read, the SCSI status and the sense bytes
// come back, `dataLength` becomes the bytes transferred and `senseLength`
// the sense bytes copied.
bool SendCsmiSspPassThrough(IoControlContext& context, const DeviceNodeHandle& node, std::uint32_t direction,
                            const CsmiAddress& address, const std::uint8_t* cdb, std::uint8_t cdbLength, void* data,
                            std::uint32_t& dataLength, std::uint8_t* sense, std::uint32_t& senseLength,
                            std::uint8_t& scsiStatus);

// Information requests, built and answered in the context's request area
// with the signature its flag chooses; true when sent. The controller
// configuration takes the legacy form exactly when the flag is set.
bool GetCsmiDriverInfo(IoControlContext& context, const DeviceNodeHandle& node);
bool GetCsmiControllerConfig(IoControlContext& context, const DeviceNodeHandle& node);
bool GetCsmiControllerStatus(IoControlContext& context, const DeviceNodeHandle& node);

// Pauses (true) or resumes the background activity of the device at the
// SAS address; true when sent, the driver's answer in `returnCode`.
bool SendCsmiPauseResume(IoControlContext& context, const DeviceNodeHandle& node, const CsmiAddress& address,
                         bool pause, std::uint32_t& returnCode);

// The SMP pass-through buffer after its header (the caller writes that):
// request fields, and at most 1016 further request bytes.
struct CsmiSmpFrame {
    std::uint8_t phy = 0;
    std::uint8_t port = 0;
    std::uint8_t sasAddress[8] = {};
    std::uint32_t requestLength = 0;
    std::uint8_t frameType = 0;
    std::uint8_t function = 0;
    std::uint8_t requestBytes2And3[2] = {};
    const std::uint8_t* requestBytes = nullptr;
    std::uint32_t requestByteCount = 0;
};
void FillCsmiSmpBuffer(std::uint8_t* buffer, const CsmiSmpFrame& frame);

} // namespace Interface::SysMod

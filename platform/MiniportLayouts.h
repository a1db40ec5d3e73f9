#pragma once
// Byte offsets of the miniport requests beyond the controller pass-through:
// the CSMI phy information, SSP and SMP pass-through buffers, the AAC raw
// SCSI request block, adapter requests and tunnels, and the NVMe miniport
// request. Offsets count from the start of the buffer, the 28-byte
// SRB_IO_CONTROL header included; multi-byte fields are little-endian unless
// noted.
#include <cstddef>
#include <cstdint>

namespace win {

namespace CsmiPhyInfoLayout {
inline constexpr std::size_t kPhyCount = 28;  // 1 byte
inline constexpr std::size_t kEntries = 32;
inline constexpr std::size_t kEntrySize = 64;
inline constexpr std::size_t kEntryCount = 32;
// Within an entry: the phy's identify block, its port and rates, then the
// attached device's identify block.
inline constexpr std::size_t kDeviceType = 0;  // 0x10 end device, 0x20 edge, 0x30 fanout expander
inline constexpr std::size_t kInitiatorProtocols = 2;
inline constexpr std::size_t kTargetProtocols = 3;  // 0x01 SATA, 0x02 SMP, 0x04 STP, 0x08 SSP
inline constexpr std::size_t kSasAddress = 12;      // 8 bytes, in wire order
inline constexpr std::size_t kPhyIdentifier = 20;
inline constexpr std::size_t kPortIdentifier = 28;
inline constexpr std::size_t kNegotiatedLinkRate = 29;
inline constexpr std::size_t kMinimumLinkRate = 30;
inline constexpr std::size_t kMaximumLinkRate = 31;
inline constexpr std::size_t kPhyChangeCount = 32;
inline constexpr std::size_t kAttached = 36;  // the attached device's identify block
inline constexpr std::size_t kAttachedDeviceType = 36;
inline constexpr std::size_t kAttachedInitiatorProtocols = 38;
inline constexpr std::size_t kAttachedTargetProtocols = 39;
inline constexpr std::size_t kAttachedSasAddress = 48;
inline constexpr std::size_t kAttachedPhyIdentifier = 56;
// Device types and protocol bits of the identify blocks.
inline constexpr std::uint8_t kNoDevice = 0x00;
inline constexpr std::uint8_t kEndDevice = 0x10;
inline constexpr std::uint8_t kEdgeExpander = 0x20;
inline constexpr std::uint8_t kFanoutExpander = 0x30;
inline constexpr std::uint8_t kProtocolSata = 0x01;
inline constexpr std::uint8_t kProtocolSmp = 0x02;
inline constexpr std::uint8_t kProtocolStp = 0x04;
inline constexpr std::uint8_t kProtocolSsp = 0x08;
} // namespace CsmiPhyInfoLayout

namespace CsmiSspLayout {
inline constexpr std::size_t kPhy = 28;
inline constexpr std::size_t kPort = 29;
inline constexpr std::size_t kConnectionRate = 30;
inline constexpr std::size_t kSasAddress = 32;  // 8 bytes, in wire order
inline constexpr std::size_t kLun = 40;         // 8 bytes
inline constexpr std::size_t kCdbLength = 48;
inline constexpr std::size_t kCdb = 52;         // 16 bytes
inline constexpr std::size_t kFlags = 68;       // 32-bit
inline constexpr std::size_t kDataLength = 96;  // 32-bit
inline constexpr std::size_t kConnectionStatus = 100;
inline constexpr std::size_t kSspStatus = 101;
inline constexpr std::size_t kDataPresent = 104;
inline constexpr std::size_t kScsiStatus = 105;
inline constexpr std::size_t kResponseLength = 106;  // 16-bit, most significant byte first
inline constexpr std::size_t kResponse = 108;
inline constexpr std::size_t kResponseCapacity = 256;
inline constexpr std::size_t kBytesTransferred = 364;  // 32-bit
inline constexpr std::size_t kData = 368;

inline constexpr unsigned char kDataPresentNone = 0;
inline constexpr unsigned char kDataPresentSense = 2;
inline constexpr unsigned char kAnyPort = 0xFF;
inline constexpr unsigned kFlagRead = 1;
inline constexpr unsigned kFlagWrite = 2;
inline constexpr unsigned kFlagReadWrite = 3;  // the AAC controller tunnel only
inline constexpr unsigned kFlagUnspecified = 4;
// Connection statuses of the answer.
inline constexpr unsigned char kOpenAccept = 0;
inline constexpr unsigned char kNoDestination = 0x0C;
} // namespace CsmiSspLayout

namespace CsmiSmpLayout {
inline constexpr std::size_t kPhy = 28;
inline constexpr std::size_t kPort = 29;
inline constexpr std::size_t kConnectionRate = 30;
inline constexpr std::size_t kSasAddress = 32;     // 8 bytes, in wire order
inline constexpr std::size_t kRequestLength = 40;  // 32-bit
inline constexpr std::size_t kFrameType = 44;
inline constexpr std::size_t kFunction = 45;
inline constexpr std::size_t kRequestBytes2And3 = 46;
inline constexpr std::size_t kRequestBytes = 48;
inline constexpr std::size_t kRequestCapacity = 1016;
inline constexpr std::size_t kConnectionStatus = 1064;
inline constexpr std::size_t kResponseBytes = 1068;  // 32-bit
inline constexpr std::size_t kResponseFrameType = 1072;
inline constexpr std::size_t kResponseFunction = 1073;
inline constexpr std::size_t kFunctionResult = 1074;
inline constexpr std::size_t kResponseReserved = 1075;
inline constexpr std::size_t kResponse = 1076;
inline constexpr std::size_t kResponseCapacity = 1016;
} // namespace CsmiSmpLayout

inline constexpr std::size_t CSMI_PAUSE_RESUME_SAS_ADDRESS = 28;  // 8 bytes

// A Windows SCSI_REQUEST_BLOCK (64-bit layout) after the AAC header.
namespace AacRawSrbLayout {
inline constexpr std::size_t kSrbLength = 28;  // 16-bit: 88
inline constexpr std::size_t kFunction = 30;
inline constexpr std::size_t kSrbStatus = 31;
inline constexpr std::size_t kScsiStatus = 32;
inline constexpr std::size_t kPath = 33;
inline constexpr std::size_t kTarget = 34;
inline constexpr std::size_t kLun = 35;
inline constexpr std::size_t kCdbLength = 38;
inline constexpr std::size_t kSenseLength = 39;
inline constexpr std::size_t kFlags = 40;               // 32-bit
inline constexpr std::size_t kDataTransferLength = 44;  // 32-bit
inline constexpr std::size_t kTimeout = 48;             // 32-bit
inline constexpr std::size_t kCdb = 100;                // 16 bytes
inline constexpr std::size_t kSense = 116;

inline constexpr unsigned kSrbSize = 88;
inline constexpr unsigned kSrbTimeoutSeconds = 60;
inline constexpr unsigned kFlagNoAutoSense = 0x20;
inline constexpr unsigned kFlagDataIn = 0x40;
inline constexpr unsigned kFlagDataOut = 0x80;
inline constexpr unsigned char kSrbStatusPending = 0;
inline constexpr unsigned char kSrbStatusSuccess = 0x01;
inline constexpr unsigned char kSrbStatusError = 0x04;
inline constexpr unsigned char kSrbStatusNoDevice = 0x08;

// The data area follows the sense area, on the next multiple of 8.
constexpr std::size_t DataOffset(std::size_t senseLength)
{
    return (senseLength + 123) / 8 * 8;
}
} // namespace AacRawSrbLayout

// The adapter command (virtual enclosure search) payload from offset 28.
namespace AacAdapterCommandLayout {
inline constexpr std::size_t kPayload = 28;
inline constexpr std::size_t kPayloadSize = 512;
inline constexpr std::size_t kSentPayloadSize = 36;
inline constexpr std::size_t kCommand = 4;  // 16-bit, in the payload
inline constexpr std::size_t kInputSize = 64;
inline constexpr std::size_t kOutputSize = 540;
inline constexpr std::uint16_t kQueryFeatures = 703;
inline constexpr std::uint16_t kQueryVirtualSep = 706;
inline constexpr std::size_t kFeatureBits = 112;  // 32-bit, in 703's answer
inline constexpr std::uint32_t kFeatureVirtualSep = 1u << 16;
inline constexpr std::size_t kSepPath = 232;  // 16-bit each, in 706's answer
inline constexpr std::size_t kSepTarget = 234;
inline constexpr std::size_t kSepLun = 236;
} // namespace AacAdapterCommandLayout

// The two adapter requests sent before the adapter command.
namespace AacAdapterRequestLayout {
inline constexpr std::size_t kRequest1Size = 32;
inline constexpr std::size_t kRequest2Size = 540;
inline constexpr std::size_t kRequest2Flags = 284;  // 32-bit; bit 1: a third request follows
} // namespace AacAdapterRequestLayout

// The controller's tunnels: a CSMI SSP or SMP buffer carried as the data of
// a controller write CDB (27h with 68h in byte 6 and the CSMI opcode in
// byte 5).
namespace AacTunnelLayout {
inline constexpr unsigned char kOpcode = 0x68;
inline constexpr std::size_t kSspFixedSize = 372;
inline constexpr std::size_t kSmpSize = 2092;
} // namespace AacTunnelLayout

namespace NvmePassThroughLayout {
inline constexpr std::size_t kVendorSpecific = 28;  // 24 bytes
inline constexpr std::size_t kCommand = 52;          // 16 dwords
inline constexpr std::size_t kCompletion = 116;      // 4 dwords
inline constexpr std::size_t kCompletionDword3 = 128;
inline constexpr std::size_t kDirection = 132;
inline constexpr std::size_t kQueue = 136;
inline constexpr std::size_t kDataBufferLength = 140;
inline constexpr std::size_t kMetadataLength = 144;
inline constexpr std::size_t kReturnBufferLength = 148;
inline constexpr std::size_t kData = 152;
inline constexpr std::size_t kFixedSize = 153;  // with the one spare data byte

inline constexpr unsigned kNoData = 0;
inline constexpr unsigned kHostToDevice = 1;
inline constexpr unsigned kDeviceToHost = 2;
inline constexpr unsigned kBoth = 3;
} // namespace NvmePassThroughLayout

} // namespace win

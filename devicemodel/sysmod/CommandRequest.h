#pragma once
// The 64-byte request block that controller and SCSI commands hand to their
// transport. Its layout is a wire record shared with the send paths, so every
// offset is pinned below.
#include <cstddef>
#include <cstdint>

namespace Interface::SysMod::Command {

// Transfer directions, the same numbers in every request record.
enum Direction : std::uint32_t {
    kDirectionIn = 0,
    kDirectionOut = 2,
    kDirectionScan = 3, // only the controller bus-scan request uses it
    kDirectionInOut = 4,
    kDirectionNone = 5,
};

// Size of the sense buffer a send attaches to a request.
inline constexpr std::uint32_t kSenseBufferSize = 32;

struct BMICRequest {
    std::uint32_t direction;
    std::uint32_t timeout;          // seconds
    std::uint8_t opcode;
    std::uint8_t reserved0[3];
    std::uint32_t target;           // goes to CDB bytes 2..5, most significant first
    std::uint16_t target16;         // low byte: CDB byte 1, high byte: CDB byte 9
    std::uint8_t reserved1[6];
    void* data;
    std::uint32_t dataLength;
    std::int32_t lowLevelStatus;    // written by the send path
    std::uint16_t commandStatus;    // written by the send path
    std::uint8_t scsiStatus;        // written by the send path
    std::uint8_t reserved2[5];
    std::uint8_t* sense;
    std::uint32_t senseLength;      // buffer size going down, bytes returned coming back
    std::uint32_t blockCount;       // non-zero: CDB transfer length instead of dataLength
};

struct SCSIRequest {
    std::uint32_t direction;
    std::uint32_t timeout;          // seconds
    const std::uint8_t* cdb;        // valid only during the send
    std::uint8_t cdbLength;
    std::uint8_t reserved1[7];
    void* data;
    std::uint32_t dataLength;
    std::int32_t lowLevelStatus;
    std::uint16_t commandStatus;
    std::uint8_t scsiStatus;
    std::uint8_t reserved2[5];
    std::uint8_t* sense;
    std::uint32_t senseLength;
    // Data bytes the device returned, written by the send path; a road that
    // cannot tell leaves the whole data length.
    std::uint32_t dataTransferred;
};

// One block, read in the layout of the family that owns the command.
union RequestBlock {
    BMICRequest bmic;
    SCSIRequest scsi;
    std::uint8_t bytes[64];
};

static_assert(sizeof(void*) == 8, "the request records carry 64-bit pointers");
static_assert(sizeof(RequestBlock) == 64);
static_assert(offsetof(BMICRequest, opcode) == 8);
static_assert(offsetof(BMICRequest, target) == 12);
static_assert(offsetof(BMICRequest, target16) == 16);
static_assert(offsetof(BMICRequest, data) == 24);
static_assert(offsetof(BMICRequest, dataLength) == 32);
static_assert(offsetof(BMICRequest, lowLevelStatus) == 36);
static_assert(offsetof(BMICRequest, commandStatus) == 40);
static_assert(offsetof(BMICRequest, scsiStatus) == 42);
static_assert(offsetof(BMICRequest, sense) == 48);
static_assert(offsetof(BMICRequest, senseLength) == 56);
static_assert(offsetof(BMICRequest, blockCount) == 60);
static_assert(offsetof(SCSIRequest, cdb) == 8);
static_assert(offsetof(SCSIRequest, cdbLength) == 16);
static_assert(offsetof(SCSIRequest, data) == 24);
static_assert(offsetof(SCSIRequest, lowLevelStatus) == 36);
static_assert(offsetof(SCSIRequest, scsiStatus) == 42);
static_assert(offsetof(SCSIRequest, sense) == 48);
static_assert(offsetof(SCSIRequest, senseLength) == 56);
static_assert(offsetof(SCSIRequest, dataTransferred) == 60);
static_assert(sizeof(SCSIRequest) == 64);

} // namespace Interface::SysMod::Command

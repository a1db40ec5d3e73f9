#pragma once
// ATA commands to a drive: inside a SCSI ATA PASS-THROUGH(16) CDB, or as a
// Windows ATA pass-through on the drive's node; and the reading of the ATA
// registers that come back.
#include <cstddef>
#include <cstdint>

namespace Interface::SysMod {

struct DeviceNodeHandle;
namespace Command {
struct ATARequest;
}

// The ATA PASS-THROUGH(16) CDB of a request; false unless `size` is 16.
// The CDB asks for check condition always, so the registers come back in
// the sense data.
bool BuildAtaPassThrough16Cdb(const Command::ATARequest& request, std::uint8_t* cdb, std::size_t size);

// True when the ATA status in the sense data of an ATA PASS-THROUGH has its
// error bit clear (or the sense is empty of a response code).
bool CheckAtaPassThroughSense(const std::uint8_t* sense, std::uint32_t length);

// The request's returned registers and response code from the sense data of
// an ATA PASS-THROUGH (descriptor or fixed format); cleared first.
void FillAtaRegistersFromSense(Command::ATARequest& request, const std::uint8_t* sense, std::uint32_t length);

// One Windows ATA pass-through. The returned current task file goes to
// `answer` (at most 8 bytes) whatever the outcome. True when sent.
bool SendAtaPassThroughDirect(std::uint32_t& lowLevelError, const DeviceNodeHandle& node, std::uint32_t direction,
                              const std::uint8_t (&previous)[8], const std::uint8_t (&current)[8], void* data,
                              std::uint32_t dataLength, std::uint32_t timeout, std::uint8_t* answer,
                              std::uint32_t answerLength, std::uint8_t (*returnedTaskFiles)[16] = nullptr);

// The request's returned registers from the two task files a Windows ATA
// pass-through gives back (previous, then current).
void FillAtaRegistersFromTaskFiles(Command::ATARequest& request, const std::uint8_t (&taskFiles)[16]);

} // namespace Interface::SysMod

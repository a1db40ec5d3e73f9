#pragma once
// The disk labels of a logical drive's operating-system disk. A volume
// deleted and later re-created over the same blocks would show the old
// partitions again, so a delete first disables the boot signature of the
// master boot record and the signatures of both GPT headers; undo puts the
// boot signature back. A new volume gets a disk signature when it has none.
//
// The block helpers transfer one block of the drive's size through its
// logical-I/O transport. A drive whose block size is unknown (0) or too
// small for the bytes examined is left alone. Failed reads end a helper
// without a write; failed writes are not reported.
#include "devicemodel/core/Device.h"
#include "devicemodel/schema/LogicalDriveConfig.h"

#include <cstdint>
#include <vector>

namespace Schema {

// Block addresses of GPT headers whose signature was disabled.
using GptHeaderBlocks = std::vector<std::uint64_t>;

// Block 0: a boot signature 0x55 0xAA becomes 0xDE 0xAD. True when the
// changed block was written back.
bool InvalidateMbrSignature(Core::Device& logicalDrive);
// Block 1 and the alternate header it names: "EFI PART" becomes "DEADDEAD".
// Answers the blocks written back.
GptHeaderBlocks InvalidateGptHeaders(Core::Device& logicalDrive);
// Block 0 ends with 0x55 0xAA.
bool HasMbrSignature(Core::Device& logicalDrive);
// Block 0: a disabled boot signature 0xDE 0xAD becomes 0x55 0xAA again.
void RestoreMbrSignature(Core::Device& logicalDrive);
// The given blocks: a disabled GPT signature becomes "EFI PART" again. For
// the blocks InvalidateGptHeaders answered, so that a header disabled by an
// earlier delete stays disabled.
void RestoreGptHeaders(Core::Device& logicalDrive, const GptHeaderBlocks& blocks);

// Through the controller's read- and write-logical-drive commands: when the
// first block of the new drive holds no disk signature (bytes 440-443 all
// zero), stores the record's dwSignature there, most significant byte first.
// The read is one attempt; `flag` clear sends the commands' extra parameter
// 1, set sends 0.
void StampMbrDiskSignature(Core::DevicePtr controller, std::uint16_t driveNumber, bool flag,
                           const LogicalDriveConfigBuffer& record);

} // namespace Schema

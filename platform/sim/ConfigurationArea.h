#pragma once
// The configuration area an array controller keeps on each of its drives, as
// the drive holds it. Unless the description gives the content, it is made
// from the controller's state, so every drive of a controller carries the
// same configuration; only the update counter (byte 0) and the drive's own
// check word (the last two bytes) differ from drive to drive:
//   0     the index of this drive's entry (1 + drive number mod 128)
//   4     CRC-32 of bytes 8 to the record length (big-endian)
//   8     "QSOA_RIS", the layout signature
//   16    the record version (16-bit, big-endian)
//   20    the number of logical drives (16-bit)
//   24    the record length in bytes (32-bit, big-endian)
//   28    the area's size in blocks (32-bit, little-endian)
//   32    the controller's serial number (20 characters)
//   64    one 32-byte record per logical drive, as many as fit before 4192:
//         number, fault-tolerance mode, drive count, strip blocks (16-bit
//         each), size and data offset in blocks (64-bit each), signature
//   4192  the creating controller's serial number (16 bytes, NUL-padded)
//   16437 one 28-byte entry per drive index: box, bay
#include "platform/sim/MachineModel.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Sim {

// The whole area of a drive that has one.
std::vector<std::uint8_t> ConfigurationAreaImage(const ArrayController& controller, const PhysicalDrive& drive);

// The creation identifier a controller writes into its drives' areas.
std::vector<std::uint8_t> ConfigurationCreationId(const ArrayController& controller);

// Whether a transfer of `length` bytes from byte `offset` of the drive
// touches its area.
bool TouchesConfigurationArea(const PhysicalDrive& drive, std::uint64_t offset, std::uint64_t length);

// Puts the area's bytes over the part of `data` (read from byte `offset` of
// the drive) that lies in the area.
void OverlayConfigurationArea(const ArrayController& controller, const PhysicalDrive& drive, std::uint64_t offset,
                              std::span<std::uint8_t> data);

} // namespace Sim

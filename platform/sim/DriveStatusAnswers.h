#pragma once
// The status details of a controller's drive in the controller's answers:
// IDENTIFY PHYSICAL DRIVE, the erase-state words of 0xE5, and the progress
// that a drive sanitizing itself reports.
#include "platform/sim/MachineModel.h"
#include "platform/sim/StructureBlock.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Sim {

// Fills the health flags, firmware minimum, connectors, paths and erase flag
// of a PHYSICAL_DRIVE_STATUS that already holds the drive's identity.
void FillDriveStatusDetails(StructureBlock& status, const ArrayController& controller, const PhysicalDrive& drive);

// Writes each erasing drive's word into the erase-state array at `offset`
// (one 16-bit word per drive number).
void FillDriveEraseWords(StructureBlock& eraseState, std::size_t offset, const ArrayController& controller);

// The fixed-format sense data of a drive sanitizing itself (not ready,
// sanitize in progress, with its progress) or left failed by its sanitize
// (medium error, sanitize command failed); none for any other drive.
std::optional<std::vector<std::uint8_t>> SanitizingSense(const PhysicalDrive* drive);
// The 16-bit sanitize progress indication of a percentage.
std::uint16_t SanitizeProgress(std::uint8_t percent);

} // namespace Sim

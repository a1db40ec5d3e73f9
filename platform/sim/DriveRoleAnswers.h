#pragma once
// What a controller answers about the roles drives play in a logical drive
// beyond its data and spare maps: the active spares and the drives they
// replaced, the original drive set of a transformation in progress, and the
// mirror partner, mirror set or parity group of each member drive. Also the
// description's form of the first two.
#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"
#include "platform/sim/StructureBlock.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Sim {

// The logical drive's active spares (none for an absent logical drive).
std::vector<std::uint16_t> ActiveSpareDrives(const LogicalDrive* ld);

// Fills the spare-to-replace entries of a LOGICAL_DRIVE_STATUS block: one
// byte per drive up to 128 drives, else 16-bit entries in the extended area
// that the block has already placed.
void WriteSpareToReplaceEntries(StructureBlock& block, const ArrayController& controller, const LogicalDrive* ld);

// The logical drive as its original configuration describes it: the
// original drives in place of the current ones. Only for a logical drive
// with a transformation in progress.
LogicalDrive OriginalConfiguration(const LogicalDrive& ld);

// One 16-bit word per drive number: for two-way mirrors the partner drive,
// for triple mirrors the index of the drive's mirror set, for RAID 50 and 60
// the parity group. Words of drives outside the logical drive stay as they
// are.
void WriteMirrorPairWords(std::span<std::uint8_t> words, const LogicalDrive& ld);

// "activeSpares": [{"spare": s, "replaces": d}], "originalDrives": [...] and
// "originalRaid" with "originalParityGroups" (the level a transformation in
// progress moves the data from) of a logical drive in a description; throws
// DescriptionError.
void ReadLogicalDriveRoles(const nlohmann::json& object, const std::string& path, const ArrayController& controller,
                           LogicalDrive& ld);
void WriteLogicalDriveRoles(const LogicalDrive& ld, nlohmann::json& object);

} // namespace Sim

#pragma once
// Answer parts and description form of a logical drive's VolumeDetail.
#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"
#include "platform/sim/StructureBlock.h"

#include <string>

namespace Sim {

// LOGICAL_DRIVE_CONFIG fields of the description, unless the host has
// written the configuration itself.
void FillVolumeConfiguration(StructureBlock& block, const LogicalDrive& ld);
// LOGICAL_DRIVE_STATUS progress, spare, encryption and path fields; the
// replacement map is written with the other maps. Places the per-drive
// rebuild percentages first when the controller is beyond 128 drives and
// the block has not yet placed them.
void FillVolumeStatus(StructureBlock& block, const ArrayController& controller, const LogicalDrive& ld);
// LU_CACHE_STATS and LU_CACHE_SENSE fields of a caching pair member.
void FillCachingStatistics(StructureBlock& block, const LogicalDrive& ld);
void FillCachingSettings(StructureBlock& block, const LogicalDrive& ld);
// The logical-drive erase words of an ERASE_STATE block whose logical-drive
// area has been placed.
void FillLogicalDriveEraseWords(StructureBlock& block, const ArrayController& controller);

// "volume": {...} of a logical drive in a description; throws
// DescriptionError naming the path of a bad value.
void ReadVolumeDetail(const nlohmann::json& object, const std::string& path, LogicalDrive& ld);
// The same form, only the values that differ from the plain state.
void WriteVolumeDetail(const LogicalDrive& ld, nlohmann::json& entry);

} // namespace Sim

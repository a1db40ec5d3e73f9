#pragma once
// The structure tables, one group per file, and the build order.

#include "devicemodel/structures/StructureLayout.h"

namespace Structures {

std::span<const StructureLayout> ControllerStructures();
std::span<const StructureLayout> CacheStructures();
std::span<const StructureLayout> EncryptionStructures();
std::span<const StructureLayout> LogicalDriveStructures();
std::span<const StructureLayout> PhysicalDriveStructures();
std::span<const StructureLayout> DriveMonitoringStructures();
std::span<const StructureLayout> SubsystemStructures();
std::span<const StructureLayout> DeferredUpdateStructures();
std::span<const StructureLayout> PayloadStructures();

std::span<const char* const> StructureBuildOrder();

}  // namespace Structures

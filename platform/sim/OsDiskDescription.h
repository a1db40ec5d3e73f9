#pragma once
// The "disks" of a machine description: the partition tables and volumes of
// the operating system's disks.
//
//   "disks": [{"adapter": "slot1", "logicalDrive": 0, "style": "gpt", "partitions": [
//       {"kind": "reserved", "sizeMiB": 16},
//       {"sizeGiB": 200, "mountPoints": ["D:\\"]}]}]
#include "platform/sim/JsonFields.h"
#include "platform/sim/MachineModel.h"

#include <vector>

namespace Sim {

// Reads and checks the tables against the adapters already read; throws
// DescriptionError.
std::vector<DiskDescription> ReadOsDiskDescriptions(const nlohmann::json& document, const MachineDescription& machine);

// The logical drive a disk table belongs to, found by its identifier.
const LogicalDrive* DiskLogicalDrive(const ArrayController& controller, const DiskDescription& disk);

// The size in bytes of the disk a table is for; 0 when the machine has no
// such disk (a logical drive deleted since, an unknown device).
std::uint64_t DiskBytes(const DiskDescription& disk, const MachineDescription& machine);

} // namespace Sim

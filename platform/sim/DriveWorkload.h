#pragma once
// Where a drive's workload shows in its log answers, and the drive
// description's optional "workload" object. Drives without one keep the
// figures derived from their hours and wear.
#include "platform/sim/JsonFields.h"
#include "platform/sim/PhysicalDriveModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

// SCSI log page 36h: listed in the supported pages, and answered.
bool WorkloadPageListed(const PhysicalDrive& drive);
bool WorkloadPageAnswered(const PhysicalDrive& drive);
// ATA log B6h in the log directory.
bool VendorWorkloadLogKept(const PhysicalDrive& drive);
// Blocks read and written as the device statistics report them.
std::uint64_t WorkloadBlocksRead(const PhysicalDrive& drive);
std::uint64_t WorkloadBlocksWritten(const PhysicalDrive& drive);
// The workload fields of the vendor page or log (big-endian).
void FillWorkloadFields(std::vector<std::uint8_t>& log, const PhysicalDrive& drive);

void ReadDriveWorkload(const nlohmann::json& d, const std::string& p, PhysicalDrive& drive);
void WriteDriveWorkload(const PhysicalDrive& drive, nlohmann::json& d);

} // namespace Sim

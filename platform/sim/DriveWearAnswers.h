#pragma once
// The parts of a controller's drive answers that tell wear, carrier and
// encryption state (IDENTIFY PHYSICAL DRIVE) and the drive's error counters
// (SENSE MNP STATISTICS), and the description keys they come from.
#include "platform/sim/DriveSecurityModel.h"
#include "platform/sim/PhysicalDriveModel.h"
#include "platform/sim/StructureBlock.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Sim {

void FillDriveWearAndSecurity(StructureBlock& status, const PhysicalDrive& drive);
void FillStatisticsCounters(StructureBlock& statistics, const PhysicalDrive& drive);

// The optional "security" object of a drive description.
void ReadDriveSecurity(const nlohmann::json& drive, const std::string& path, DriveSecurity& security);
void WriteDriveSecurity(const DriveSecurity& security, nlohmann::json& drive);

} // namespace Sim

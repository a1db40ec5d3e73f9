#pragma once
// The walk over a controller's logical drives that array and physical-drive
// discovery share: the configured count from IDENTIFY CONTROLLER, then the
// configuration and status of logical drives 0, 1, ... until that many were
// taken, the controller's limit is reached or a command fails.
#include "common/CopyPtr.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/schema/LogicalDriveValueTexts.h"

#include <cstdint>
#include <functional>

namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

using LogicalDriveStatusBuffer = Common::copy_ptr<Schema::LogicalDriveStatus>;

// Sends IDENTIFY CONTROLLER: false, with the failure in `result`, when it is
// not answered.
bool SenseIdentifyController(Interface::SysMod::BMICDevice& transport, Core::OperationReturn& result,
                             Schema::IdentifyControllerBuffer& identify);

// Answers whether the logical drive counts as one of the configured ones.
using LogicalDriveVisit = std::function<bool(std::uint16_t number, const Schema::LogicalDriveConfigBuffer& config,
                                             const LogicalDriveStatusBuffer& status)>;

// Sends SENSE LOGICAL DRIVE CONFIGURATION and STATUS for each number and
// hands both answers to `visit`. The first failed command goes into
// `result` and ends the walk.
void ScanLogicalDrives(Interface::SysMod::BMICDevice& transport, std::uint16_t configuredCount,
                       Core::OperationReturn& result, const LogicalDriveVisit& visit);

// wAssignedDrives: 0 for a logical drive that is not configured.
std::uint16_t GetAssignedDriveCount(const Schema::LogicalDriveConfigBuffer& config);
// Bit 1 of bConfigurationFlags: a transformation keeps the original
// configuration.
bool HasOriginalConfiguration(const Schema::LogicalDriveConfigBuffer& config);
// bMoreUnitFlags.
std::uint8_t GetMoreUnitFlags(const Schema::LogicalDriveConfigBuffer& config);

// Sends SENSE ORIGINAL LOGICAL DRIVE CONFIGURATION; false, with the failure
// in `result`, when it is not answered.
bool SenseOriginalConfiguration(Interface::SysMod::BMICDevice& transport, std::uint16_t number,
                                Core::OperationReturn& result, Schema::LogicalDriveConfigBuffer& original);

} // namespace Operations

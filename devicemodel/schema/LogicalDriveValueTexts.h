#pragma once
// Texts of the coded logical-drive states of the controller's structures.
// Unknown codes give each table's fallback text.
#include "common/CopyPtr.h"
#include "devicemodel/sysmod/ControllerCommandTraits.h"

#include <cstdint>
#include <string>

namespace Schema {

using LogicalDriveStatus = Interface::SysMod::SenseLogicalDriveStatusTrait::Structure;

// bUnitStatus of LOGICAL_DRIVE_STATUS; an OK drive whose erase flag (bit 7
// of bUnitFlags) is set reads as being erased. A record too short to hold
// the code reads unknown.
std::string GetLogicalDriveStatusValue(const Common::copy_ptr<LogicalDriveStatus>& status);
// bDataDistributionMode of LOGICAL_DRIVE_CONFIG.
std::string GetDataDistributionModeValue(std::uint8_t code);
// bExpandFailure of LOGICAL_DRIVE_STATUS.
std::string GetExpandFailureReasonValue(std::uint8_t code);
// A per-drive code of the sense-expansion-ability structure; unknown codes
// read OK.
std::string GetTransformationCapabilityStatusValue(std::uint8_t code);

} // namespace Schema

#pragma once
// Describes a new volume to the controller: fills the configuration that the
// controller answered for the volume's number with the level, stripe, parity
// options, visibility, drive maps, alignment and data offset that the
// creation's arguments and the array ask for. Size and geometry are planned
// apart (VolumePlanning.h); signature and version bytes are set just before
// each write.
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/LogicalDriveConfig.h"

namespace Operations {

// Every field not named here keeps the controller's value. The arguments read
// are "ATTR_NAME_VOLUME_VISIBLE", "ATTR_NAME_STRIPE_SIZE", "ATTR_NAME_RAID",
// "ATTR_NAME_PARITY_GROUP_COUNT", "ATTR_NAME_PARITY_DISTRIBUTION",
// "ATTR_NAME_PARITY_SHIFT" (both only with the experimental capability mask)
// and "ATTR_NAME_PARITY_INITIALIZATION_METHOD". The first volume of an array
// whose spares the level cannot use gives them up (in the model only; the
// configuration carries no spare map).
//
// False, with `result` failed, when the configuration cannot describe the
// volume: a caching RAID 5 volume on fewer than two data drives
// ("ATTR_VALUE_STATUS_ARGUMENT_INVALID" naming "ATTR_NAME_RAID"), a drive map
// that does not fit the configuration, or a data offset it cannot hold. The
// array is not changed then.
bool FillLogicalDriveConfig(Schema::LogicalDriveConfigBuffer& buffer, Schema::Array& array,
                            Schema::ArrayController& controller, const Core::DeviceOperation& operation, bool caching,
                            Core::OperationReturn& result);

// Whether the configuration carries the array's spares: for every level with
// fault tolerance, and for RAID 0 only while the controller rebuilds spares
// ahead of predicted failures.
bool SpareMapApplies(const Core::Device& controller, const Schema::LogicalDriveConfigBuffer& buffer);

} // namespace Operations

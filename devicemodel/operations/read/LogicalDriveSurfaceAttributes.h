#pragma once
// The surface step of the logical drive read: a parity drive's uncorrected
// surface errors, parity initialisation state and percentage, and its
// surface-analysis counters, from the controller's SURFACE_STATUS.
#include "common/CopyPtr.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/sysmod/ControllerCommandTraits.h"

namespace Operations {

using SurfaceStatusBuffer = Common::copy_ptr<Interface::SysMod::SenseSurfaceStatusTrait::Structure>;

// Drives without parity (RAID 0, 1, 10, 1E and the triple mirrors) and
// failed drives get none of these attributes.
void PublishSurfaceStatusAttributes(Schema::LogicalDrive& logicalDrive, const SurfaceStatusBuffer& surface);

} // namespace Operations

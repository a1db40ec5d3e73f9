#pragma once
// The split-mirror partner of a logical drive: the logical drive of the same
// controller whose signature this drive names as its other signature.
#include "devicemodel/core/Device.h"

namespace Operations {

// Empty when the drive lacks either signature or no drive under its
// controller carries the other signature.
Core::DevicePtr FindMirrorPartnerLogicalDrive(const Core::DevicePtr& logicalDrive);

} // namespace Operations

#pragma once
// Which kinds of drives a controller or array has whose identification LEDs
// the user may light as a group.
#include "devicemodel/core/Device.h"

namespace VWDOPL {

enum IdentifiableDriveKind : unsigned int {
    kUnassignedDrives = 1,
    kDataDrives = 2, // not transient
    kSpareDrives = 4,
    kTransientDataDrives = 8,
};

// Controller: the kinds of the present physical drives below it (drives
// pending HBA mode count as unassigned). Array: its spare, transient and
// other data drives by association. Any other device: 0.
unsigned int GetIdentifiableDriveKinds(Core::DevicePtr device);

} // namespace VWDOPL

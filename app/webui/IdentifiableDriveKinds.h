#pragma once
// Which kinds of drives a controller or array has whose identification LEDs
// the user may light as a group.
#include "devicemodel/core/Device.h"

#include <list>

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

// The mask standing for the operation's own target devices.
inline constexpr unsigned int kAllIdentifiableDrives = 255;

// Appends the devices of the kinds in the mask. kAllIdentifiableDrives: the
// current operation's target devices. Controller: its present physical
// drives of those kinds, where every drive that is neither data nor
// unassigned (nor pending HBA mode) counts as a spare, so that HBA-mode
// drives light with the spares. Array: its spare, transient and other data
// drives by association. Any other device: nothing.
void CollectDevicesToIdentify(Core::DevicePtr device, std::list<Core::DevicePtr>& devices, unsigned int mask);

} // namespace VWDOPL

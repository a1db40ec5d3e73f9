#pragma once
// What the tree needs after volumes were added to an array that already had
// company on its controller: the new logical drives hung in by hand instead
// of a controller reenumeration, and, on controllers that mix array and
// host-bus-adapter drives, boot entries dropped that name drives now
// belonging to the array. Neither reports anything: the volumes exist by
// then, and the next reenumeration mends what these miss.
#include "devicemodel/core/Device.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/structures/DriveMap.h"

namespace Operations {

// For each number set in `created`, lowest first, that the operating system
// already reports an address for: a new logical drive below the array,
// reenumerated, and its number in the array's map. A number without an
// address is skipped. Then the array's logical drives and its parent are
// refreshed.
void AddCreatedLogicalDrivesToTree(Schema::Array& array, const DriveMap& created);

// Zeroes the controller's primary or secondary boot entry when it names one
// of the array's data drives ("ATTR_NAME_DRIVE_UNIQUE_ID" against
// "ATTR_NAME_BOOT_VOLUME_PRIMARY" / "…_SECONDARY"); writes the parameters
// back only when something was cleared.
void ClearBootVolumesOfArrayDrives(Core::Device& controller, Core::Device& array);

} // namespace Operations

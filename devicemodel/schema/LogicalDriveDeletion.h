#pragma once
// Deleting logical drives on a controller: one drive, every drive of an
// array, or every drive of a controller. Besides the configuration writes,
// SSD-cache pairings are ended first and in order, the volumes' disk labels
// are disabled so that a volume later created over the same blocks does not
// show the old partitions, the controller's boot-volume slots are freed, and
// the operating system is asked to rescan the bus.
//
// The devices stay in the tree; the calling operations reenumerate it.
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/schema/DiskLabels.h"

namespace Schema {

// Deletes the logical drives of `target` (a logical drive, an array or a
// controller) from the one that lies last on the disks to the first. A
// controller's caching arrays go before its other arrays. `forced` ends SSD
// caching without flushing the cache. The result is a success only when
// every drive asked for was deleted; a failure stops at the drive whose
// configuration write failed (drives before it are deleted) with that
// write's status, and that drive's labels and boot-volume slots are put
// back. An array whose primary volumes cannot release their cache volumes
// in order fails before any command.
Core::OperationReturn& DeleteLogicalDrive(Core::OperationReturn& result, Core::DevicePtr target, bool forced);
// The same, answering the GPT header blocks whose signatures the deleted
// drives lost, so that an undo can give them back.
Core::OperationReturn& DeleteLogicalDrive(Core::OperationReturn& result, Core::DevicePtr target, bool forced,
                                          GptHeaderBlocks& disabledGptHeaders);

// The controller-level delete of one logical drive: its configuration
// record read back and written with no drives assigned.
Core::OperationReturn& ClearLogicalDriveConfiguration(Core::OperationReturn& result, Core::DevicePtr logicalDrive);

// Ends the SSD-cache pairing of a primary volume (for its cache volume) or
// of a cache volume (for itself); a drive of neither kind sends nothing.
// True only for a primary volume, whose cache volume the caller then clears.
// The command's outcome is not reported.
bool DestroySSDCacheAssociation(Core::DevicePtr logicalDrive, bool forced);

} // namespace Schema

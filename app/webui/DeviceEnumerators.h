#pragma once
// The device lists below the browser's selection for logical drives,
// partitions, enclosures, ports, tape drives and solid-state drives. Each
// appends unique ids and records the listed devices with the device
// manager. Several selected ids, an id that names no device, or a device
// outside a list's scope give nothing.
#include <string>
#include <vector>

namespace VWDOPL_PRIVATE {

// Below the selected controller or array; every controller's with nothing
// selected.
void EnumerateLogicalDrives(std::vector<std::string>& ids);
void EnumerateTapeDrives(std::vector<std::string>& ids);
// Below the selected controller; every controller's with nothing selected.
void EnumerateStorageEnclosures(std::vector<std::string>& ids);
void EnumeratePorts(std::vector<std::string>& ids);
// The disk extents of the selected logical drive only: below it and below
// the operating-system disks associated with it.
void EnumerateLogicalDrivePartitions(std::vector<std::string>& ids);
// SAS and SATA SSDs of the selected controller in location order, or SSDs
// and NVMe drives of the selected adapter in serial-number order. With
// nothing selected it selects each controller and then each adapter in turn
// (with all that selecting does: logout, lock release, reenumeration) and
// leaves the selection empty.
void EnumerateSolidStateDevices(std::vector<std::string>& ids);

} // namespace VWDOPL_PRIVATE

#pragma once
// The create command's branches and the drive-list checks that the add,
// autoconfig and modify commands share with it.
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDCML_PRIVATE {

class StorageUTILS;

// Asked before configuring a controller whose configuration is disabled or
// holds drives it cannot support.
inline constexpr char kExistingDataQuestion[] =
    "Any previously existing data on the logical drive may not be valid or recoverable. Continue? (y/n) ";

// "create type=logicaldrive": takes its parameters, checks what it can
// judge without the device model, asks the confirmations and hands the
// rest to the create operation. Autoconfig calls it after adding its own
// `drives` and `raid` pairs; the target is then the controller.
void CreateLogicalDriveCommand(StorageUTILS& utilities);

// "create type=arrayr0": arrays with RAID 0 logical drives made from
// unassigned drives in one operation. False when it stopped short.
bool CreateArrayAndRaid0Command(StorageUTILS& utilities);

// "create type=ldcache": a caching logical drive for a data logical drive,
// on the controller's cache array (built first from `drives` when the
// target is the controller). False when it stopped short.
bool CreateCachingLogicalDriveCommand(StorageUTILS& utilities);

// Refuses a drive list that mixes interfaces, does not match `driveType`,
// or holds a drive in a state that prevents building an array. True when
// it printed an error.
bool CheckArrayDriveTypes(StorageUTILS& utilities, const Core::DevicePtr& controller, const std::string& drives,
                          const std::string& driveType);

// Whether the drives of the list differ in marketed size. Prints nothing.
bool DrivesDifferInSize(StorageUTILS& utilities, const Core::DevicePtr& controller, const std::string& drives,
                        const std::string& driveType);

} // namespace VWDCML_PRIVATE

#pragma once
// Conditions on a device's attributes and subtree that the browser's status
// rules and the report's error messages both state, and the ones on which
// the command line and the browser both refuse changes.
#include "devicemodel/core/Device.h"

namespace VWDCOMMON {

// The controller is in HBA mode: its mode says so, or it has no mode and
// reports HBA mode enabled.
bool ControllerInHbaMode(const Core::Device& controller);

// The controller's firmware has to be upgraded before the controller can be
// configured: nothing may be changed on it.
bool ControllerNeedsFirmwareUpgrade(const Core::Device& controller);

// Drives attached, the controller not in HBA mode, and not every data or
// split-mirror primary logical drive below it bypasses the cache. Without a
// data drive count only the attached drives count; a count of 0 and no
// primary drives never warns.
bool CacheNotEnabledForEligibleDrives(const Core::DevicePtr& controller);

// The data offset is not a multiple of the parent array's alignment, counted
// in 512-byte blocks; an alignment below one block never warns, nor does a
// drive without a parent.
bool LogicalDriveUnaligned(const Core::DevicePtr& drive);

} // namespace VWDCOMMON

#pragma once
// The questions the operation handlers ask about the devices a page names:
// whether any of the picked drives failed, is a boot drive, differs in size,
// and so on; plus the id-list builders they share. Ids travel on a page as
// one text joined by "|". Nothing here reports an error: an absent attribute
// reads as empty, an absent count as 0, an id the device manager does not
// know matches nothing.
#include "devicemodel/core/AttributeSource.h"
#include "devicemodel/core/Device.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VWDOPL {

using IdList = std::vector<std::string>;

// True as soon as one listed device matches; false for an empty list.
bool AnyDriveFailed(const IdList& ids);
bool AnyDrivePredictiveFailure(const IdList& ids);
bool AnyBootTarget(const IdList& ids);
bool AnyDriveExposedToOS(const IdList& ids);
bool AnyDriveMaskedFromHbaHasRis(const IdList& ids);
bool AnyDriveSanitizeCapable(const IdList& ids);

// A drive over 2 TiB behind an array controller that cannot address it:
// the controller reports all-ones blocks and uses only the first 2 TiB.
bool DriveCapacityCutAt2TiB(const Core::DevicePtr& drive);
// The listed drives, and the data drives of listed arrays.
bool AnyDriveCapacityCutAt2TiB(const IdList& ids);

// A logical drive below the controller keeps volatile data keys backed up
// at the key manager.
bool HasVolatileKeysWithBackup(const Core::DevicePtr& controller);

// The first non-zero marketing-block count is the reference; any later
// count, zero included, that differs from it answers true.
bool DrivesDifferInSize(const IdList& ids);
// Against the smallest data drive of the array (larger counts differ too);
// an array without data drives, or whose smallest is 0, falls back to
// DrivesDifferInSize.
bool DrivesDifferFromArraySize(const IdList& ids, Core::DevicePtr array);

// Logical drives anywhere below the device; none below no device.
bool HasLogicalDriveBelow(const Core::DevicePtr& device);
int CountLogicalDrives(const Core::DevicePtr& device);
int CountNonRaid0LogicalDrives(Core::DevicePtr device);
int CountLogicalDrivesWithRaid(Core::DevicePtr device, const std::string& raid);

// Empty pieces are kept; an empty text gives no piece at all.
IdList SplitAtBar(const std::string& text);
// The unique ids of the array's data drives in association order.
IdList GetDataDriveIds(Core::DevicePtr array);
// Same length and the same text at every position.
bool SameIdLists(const IdList& a, const IdList& b);
// The first attribute of that name in the holder's list; empty when none.
std::string GetAttributeText(const Core::AttributeSource* holder, const std::string& name);
// The page variable "SanitizeSupport" is exactly "YES".
bool IsSanitizeSupported();

// Half the full stripe of a logical drive of that RAID level on the array,
// in the unit of the strip. 0 for an unknown level, for fewer data drives
// than the level's parity needs and for a parity-group count below 1, so
// that no caller sees a wrapped count or divides by zero.
std::uint64_t ComputeFullStripeSize(Core::DevicePtr array, const std::string& raid, int parityGroups, int strip);

} // namespace VWDOPL

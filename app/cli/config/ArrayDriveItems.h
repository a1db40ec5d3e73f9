#pragma once
// What the commands that change an array's drives (add, remove, heal, the
// spare assignment) share: the array a target stands for, drive sizes as
// they are compared, and the items of a typed drive list resolved below a
// controller.
#include "devicemodel/core/Device.h"

namespace Core {
class Capability;
}

#include <string>
#include <vector>

namespace VWDCML_PRIVATE {

// The array itself, or the parent array of a logical drive; empty for any
// other device.
Core::DevicePtr ArrayOfTarget(const Core::DevicePtr& target);

// A drive's size in whole MiB, the unit in which drives are compared.
double DriveSizeInMiB(const Core::DevicePtr& drive);

// The smallest of the drives' sizes; no drives give `none`.
double SmallestDriveSizeInMiB(const Core::DeviceList& drives, double none);

// The drives a device holds by an association, in association order.
Core::DeviceList DrivesOf(const Core::DevicePtr& device, const char* association);

bool HasStatus(const Core::DevicePtr& device, const char* status);
bool IsDriveExposedToOs(const Core::DevicePtr& drive);
bool IsDriveBootTarget(const Core::DevicePtr& drive);

// A decimal attribute of a capability (a cardinality); 0 when absent.
long CapabilityNumber(const Common::shared_ptr<Core::Capability>& capability, const char* name);

inline constexpr char kManageSparesOperation[] = "OPERATION_WRITE_MANAGE_SPARE_DRIVE";
inline constexpr char kSpareTypeAttribute[] = "ATTR_NAME_SPARE_REBUILD_MODE";

// The questions several of these commands ask.
inline constexpr char kFailedSparesQuestion[] = "One or more spare drives are failed. If you continue, the failed "
                                                "spares will be automatically removed from the array. Continue? (y/n) ";
// Follows the drive's name.
inline constexpr char kBootTargetDriveQuestion[] = " This drive is visible to the OS and has been set as a boot "
                                                   "target. This may result in data might be lost. Continue? (y/n)";
inline constexpr char kExposedDrivesQuestion[] = "One or more selected drive are currently exposed to the OS. This "
                                                 "action will cause the physical drive(s) to be removed from the "
                                                 "operating system. Continue? (y/n)";
inline constexpr char kSpareTypeQuestion[] =
    "Any existing spare drives of a different spare type will be removed. Continue? (y/n)";
inline constexpr char kLargerSpareTypeQuestion[] =
    "When choosing Auto Replace Spare drive type, selecting spare drives of a larger size than existing data drives "
    "may cause some operations to become unavailable. Any existing spare drives of a different spare type will be "
    "removed. Continue? (y/n)";

// One non-empty item of an expanded drive list.
struct DriveListItem {
    std::string text; // as typed (or as the range produced it)
    std::vector<std::string> parts; // split at ":"
    std::string address; // the parts joined, range mark dropped
    bool fromRange = false; // produced from a range: may name no drive
    Core::DevicePtr drive; // empty when the address names none
};

// The list's non-empty comma items, each resolved below the controller.
std::vector<DriveListItem> ResolveDriveListItems(const Core::DevicePtr& controller, const std::string& list);

} // namespace VWDCML_PRIVATE

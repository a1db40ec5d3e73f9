// Error messages of an array: its status, free-space gaps, redundant paths,
// and its split-mirror role or unaligned logical drives.
#include "app/reports/ErrorRules.h"

namespace VWDRPL_PRIVATE {

namespace {

// These rows test one attribute for four different values, so a single status value fits at most
// one of them. Severity belongs to the row and not to its place: Critical, Warning, Info, Warning
// from top to bottom.
const ErrorRule arrayStatusRows[] = {
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}, "Array status: The array has failed", ErrorSeverity::Critical},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE"},
     "The array currently has a drive erase operation queued, running, stopped or completed on a logical or physical "
     "drive",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"},
     "Array status: The array contains one logical drive that is undergoing offline rapid parity initialization. Some "
     "operations on this array will be unavailable until the rapid parity initialization process completes.",
     ErrorSeverity::Info},
    {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL"},
     "Array status: The array has a spare drive assigned which is smaller than the smallest data drive in the array. "
     "Some operations in the array will not be available.",
     ErrorSeverity::Warning},
};

// The row names the TRUE value, so an array with another value here gets no gap message.
const ErrorRule arrayGapRows[] = {
    {{"ATTR_NAME_ARRAY_HAS_GAPS", "ATTR_VALUE_ARRAY_HAS_GAPS_TRUE"},
     "Array status: The array contains at least one free space fragment before or between logical drives. This "
     "condition does not affect the reliability or performance of existing logical drives. However, some array and "
     "logical drive operations will be unavailable until the space is consolidate and reclaimed.  Run the Consolidate "
     "Array Free Space operation.",
     ErrorSeverity::Warning},
};

// Kept in a group apart from the status rows, so a path failure does not compete with a failed or
// erasing status.
const ErrorRule arrayPathRows[] = {
    {{"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"},
     "Redundant Path Failure: Multi-domain path failure",
     ErrorSeverity::Warning},
};

// The first three rows test the array type, the last one a different attribute, so an array can
// fit two of them: a split-mirror primary with unaligned drives fits the first and the fourth. The
// alignment row has to stay last for the split-mirror role to come before it.
const ErrorRule arrayTypeRows[] = {
    {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY"},
     "Array status: This is the primary array in a split mirror backup set. Some operations on this array are not "
     "allowed",
     ErrorSeverity::Info},
    {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP"},
     "Array status: This is a split mirror backup array. Some operations on this array are not allowed.",
     ErrorSeverity::Info},
    {{"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN"},
     "Array status: This is a split mirror backup array with a missing primary array. The array must be either "
     "activated or deleted.",
     ErrorSeverity::Warning},
    {{"ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES", "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE"},
     "Array status: This array contains at least one logical drive which is not aligned to the optimal physical drive "
     "block size.",
     ErrorSeverity::Warning},
};

// The flag is true for the two groups with several rows and false for the two with a single row,
// where no choice between rows arises.
const ErrorRuleGroup arrayGroups[] = {
    {"status", true, arrayStatusRows},
    {"gaps", false, arrayGapRows},
    {"redundant path", false, arrayPathRows},
    // A split-mirror half says so instead of any alignment warning.
    {"array type", true, arrayTypeRows},
};

} // namespace

ErrorRuleGroups ArrayErrorRules()
{
    // The tables have static storage, so they outlive this call.
    return arrayGroups;
}

} // namespace VWDRPL_PRIVATE
